// Writes the default label file: inputs "IN 001  " to "IN 256  ", then outputs "OUT 001 " to
// "OUT 256 ", 8 bytes each, space padded, no separators (4096 bytes).
// Usage: mkdfltalph FILE
#include <cstdio>
#include <initializer_list>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mkdfltalph FILE\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "wb");
    if (file == nullptr) {
        perror(argv[1]);
        return 1;
    }
    bool ok = true;
    for (const char* side : {"IN", "OUT"}) {
        for (int channel = 1; channel <= 256; ++channel) {
            char label[16];
            snprintf(label, sizeof label, "%s %03d        ", side, channel);
            ok = ok && fwrite(label, 1, 8, file) == 8;
        }
    }
    ok = (fclose(file) == 0) && ok;
    if (!ok) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
