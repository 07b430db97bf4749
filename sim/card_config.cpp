/*
 * Builds the card's power-up configuration and turns a button download back into templates. Labels
 * are expanded from two group tables whose counts each add up to 256, so changing one count shifts
 * the labels after it. Panel buttons are kept per output while templates are shared, so a download
 * is grouped by equal rows to make the two agree. No state is kept between calls.
 */
#include "sim/card_config.h"

#include <string>
#include <vector>

namespace sim {

namespace {

struct LabelGroup {
    const char* prefix;
    int count;
    bool letters;  // "VTR A".."VTR P" rather than "VTR 1".."VTR 16"
};

// Singles are groups of one with no number.
const LabelGroup input_groups[] = {
    {"CAM", 32, false},  {"VTR", 16, true},   {"SAT", 16, false},  {"MIC", 32, false},   {"SRV", 32, false},
    {"GFX", 16, false},  {"LINE", 32, false}, {"FEED", 32, false}, {"REM", 24, false},   {"BARS", 1, false},
    {"BLACK", 1, false}, {"TONE", 1, false},  {"CLOCK", 1, false}, {"SPARE", 20, false},
};

const LabelGroup output_groups[] = {
    {"MON", 64, false}, {"TX", 16, false},   {"REC", 32, false},  {"MV", 32, false},    {"PVW", 16, false},
    {"AUX", 32, false}, {"LINE", 32, false}, {"FEED", 16, false}, {"SPARE", 16, false},
};

Label make_label(const std::string& text) {
    Label label;
    label.fill(' ');
    // Text past 8 characters is cut and no terminator is stored; "SPARE 20" fills a label exactly.
    for (size_t i = 0; i < text.size() && i < label.size(); ++i) label[i] = static_cast<uint8_t>(text[i]);
    return label;
}

template <size_t N>
void fill_labels(std::array<Label, 256>& labels, const LabelGroup (&groups)[N]) {
    size_t at = 0;
    for (const LabelGroup& group : groups) {
        for (int n = 0; n < group.count && at < labels.size(); ++n, ++at) {
            std::string text = group.prefix;
            if (group.count > 1) {
                text += ' ';
                // Letters count up from 'A', so a lettered group must not exceed 26.
                text += group.letters ? std::string(1, char('A' + n)) : std::to_string(n + 1);
            }
            labels[at] = make_label(text);
        }
    }
}

int matching_buttons(const uint8_t* a, const uint8_t* b) {
    int same = 0;
    for (int i = 0; i < 32; ++i) same += a[i] == b[i];
    return same;
}

}  // namespace

CardConfig starting_config() {
    CardConfig config;
    fill_labels(config.input_labels, input_groups);
    fill_labels(config.output_labels, output_groups);
    // 7 shares no factor with 256, so no input repeats; output 37 gets 259 % 256 = 3.
    for (int o = 0; o < 256; ++o) config.routes[o] = static_cast<uint8_t>((o * 7) % 256);
    for (int t = 0; t < 64; ++t) {
        for (int b = 0; b < 64; ++b) {
            int input = b;
            if (t >= 1 && t <= 3) input = b + 64 * t;
            if (t == 4) input = 3 * b;
            config.button_tables[t * 64 + b] = static_cast<uint8_t>(input);
        }
    }
    // Must follow the table loop, since panel rows are copied from it; output 85 gives 5 % 5,
    // template 0.
    for (int o = 0; o < 256; ++o) {
        int t = (o / 16) % 5;
        config.output_templates[o] = static_cast<uint8_t>(t);
        for (int b = 0; b < 32; ++b) config.panel_buttons[o * 32 + b] = config.button_tables[t * 64 + b];
    }
    return config;
}

void apply_button_download(CardConfig& config, const std::array<uint8_t, 256 * 32>& panels) {
    config.panel_buttons = panels;
    std::vector<int> first_output_of;  // template -> first output with that button set
    for (int o = 0; o < 256; ++o) {
        const uint8_t* row = &panels[o * 32];
        int found = -1, best = -1, best_same = -1;
        for (size_t t = 0; t < first_output_of.size(); ++t) {
            int same = matching_buttons(row, &panels[first_output_of[t] * 32]);
            if (same == 32) {
                found = static_cast<int>(t);
                break;
            }
            // Strictly greater, so a tie keeps the lowest template; starting from -1 lets even a
            // row with no matches pick one.
            if (same > best_same) best_same = same, best = static_cast<int>(t);
        }
        // The new template takes the next number, and its index in first_output_of must stay equal
        // to that number.
        if (found < 0 && first_output_of.size() < 64) {
            found = static_cast<int>(first_output_of.size());
            first_output_of.push_back(o);
            for (int b = 0; b < 32; ++b) config.button_tables[found * 64 + b] = row[b];
        }
        // best is used only once 64 templates exist, so it is never -1 here.
        config.output_templates[o] = static_cast<uint8_t>(found >= 0 ? found : best);
    }
}

}  // namespace sim
