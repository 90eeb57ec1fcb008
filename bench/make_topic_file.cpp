// Writes a realistic topic file of the given number of topics: kavrin_topicgen TOPICS FILE
#include "bench/topic_generator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kavrin_topicgen TOPICS FILE\n");
        return 2;
    }
    const std::string bytes = kavrin::bench::generateTopicFile(std::atoi(argv[1]));
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
