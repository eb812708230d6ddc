// The quillet program.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts("Usage: quillet [FOLDER]\n"
                  "Renames the files of FOLDER by editing their names as lines of text.");
        return 0;
    }
    std::puts("quillet: the main window is not built yet.");
    return 0;
}
