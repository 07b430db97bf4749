// The sorted copies of the label tables that the server reads: a selection sort over the labels
// with a-z folded onto A-Z.
#include <cstring>
#include <utility>

#include "alphas/alpha_tables.h"
#include "shell/image/image.h"

int compare_alphas(const char* a, const char* b)
{
    auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    for (int i = 0;; ++i) {
        int ca = fold(static_cast<unsigned char>(a[i]));
        int cb = fold(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

namespace {

enum { CARRIED_SIZE = 10 };

void swap_label(char* slot, char* carried)
{
    char held[CARRIED_SIZE];
    memcpy(held, carried, CARRIED_SIZE);
    memcpy(carried, slot, ALPHA_SLOT);
    carried[ALPHA_SLOT] = 0;
    memcpy(slot, held, ALPHA_SLOT);
}

// Selection sort carrying the running maximum; the exact steps fix the order of equal labels.
void sort_alphas(char (*alphas)[ALPHA_SLOT], char (*sorted)[ALPHA_SLOT], uint8_t* table)
{
    for (int k = 0; k < CHANNELS; ++k) {
        table[k] = uint8_t(k);
        memcpy(sorted[k], alphas[k], ALPHA_SLOT);
    }
    char temp_alpha[CARRIED_SIZE] = {};
    memcpy(temp_alpha, sorted[0], ALPHA_SLOT);
    uint8_t temp_sort = table[0];
    int alphas_to_check = CHANNELS;
    const int total_alphas = CHANNELS - 1;
    for (int pass = 0; pass < total_alphas; ++pass) {
        for (int e = pass == 0 ? 0 : 1; e < alphas_to_check; ++e) {
            if (compare_alphas(sorted[e], temp_alpha) > 0) {
                swap_label(sorted[e], temp_alpha);
                std::swap(table[e], temp_sort);
            }
        }
        int n = --alphas_to_check;
        std::swap(table[n], temp_sort);
        swap_label(sorted[n], temp_alpha);
    }
    table[0] = temp_sort;
    memcpy(sorted[0], temp_alpha, ALPHA_SLOT);
}

}  // namespace

void sort_inalphas()
{
    sort_alphas(input_alphas, sorted_input_alphas, ialpha_sort_table);
}

void sort_outalphas()
{
    sort_alphas(output_alphas, sorted_output_alphas, oalpha_sort_table);
}
