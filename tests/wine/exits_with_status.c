/* A Windows program that runs, leaves a mark in its working folder and ends with a status of its own. */
#include <stdio.h>

int main(void)
{
    FILE* mark = fopen("ran.txt", "w");
    if (mark) {
        fputs("ran\n", mark);
        fclose(mark);
    }
    return 3;
}
