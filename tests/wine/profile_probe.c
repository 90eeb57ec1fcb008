/* Windows' own profile reader on settings files: profile_probe DEFAULT (FILE SECTION KEY)..., one line per
 * triple, the value read in hexadecimal (nothing for an empty value). FILE is a full Windows name. */
#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc < 2 || (argc - 2) % 3 != 0)
        return 2;
    for (int i = 2; i + 2 < argc; i += 3) {
        char value[4096];
        const DWORD n = GetPrivateProfileStringA(argv[i + 1], argv[i + 2], argv[1], value, sizeof value, argv[i]);
        for (DWORD j = 0; j < n; ++j)
            printf("%02x", (unsigned char)value[j]);
        printf("\n");
    }
    return 0;
}
