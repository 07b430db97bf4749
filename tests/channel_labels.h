// Labels that tell every channel apart, shared by the screens' tests: input k is "Cam 001 " ...
// "Cam 256 ", output k "Mon 001 " ... (8 characters each).
#pragma once
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/dravik7.h"

namespace channel_labels {

inline std::string input_label(int k)
{
    char text[32];
    std::snprintf(text, sizeof text, "Cam %03d ", k + 1);
    return text;
}

inline std::string output_label(int k)
{
    char text[32];
    std::snprintf(text, sizeof text, "Mon %03d ", k + 1);
    return text;
}

// Every input and output named with those labels.
inline void name_channels()
{
    for (int k = 0; k < CHANNELS; k++) {
        std::memcpy(input_alphas[k], input_label(k).c_str(), ALPHA_SLOT);
        std::memcpy(output_alphas[k], output_label(k).c_str(), ALPHA_SLOT);
    }
}

}  // namespace channel_labels
