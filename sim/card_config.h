// The switcher's configuration as the controller card holds it: the crosspoint map, the labels
// of all inputs and outputs, the 64 button templates with each output's template, and the 32
// panel buttons of each output as the last button download set them.
//
// The card starts with a plausible studio frame rather than zeros, so that a terminal that
// fetches it has something to show (starting_config()):
//   inputs  001-032 "CAM 1".."CAM 32", 033-048 "VTR A".."VTR P", 049-064 "SAT 1".."SAT 16",
//           065-096 "MIC 1".."MIC 32", 097-128 "SRV 1".."SRV 32", 129-144 "GFX 1".."GFX 16",
//           145-176 "LINE 1".."LINE 32", 177-208 "FEED 1".."FEED 32", 209-232 "REM 1".."REM 24",
//           233 "BARS", 234 "BLACK", 235 "TONE", 236 "CLOCK", 237-256 "SPARE 1".."SPARE 20";
//   outputs 001-064 "MON 1".."MON 64", 065-080 "TX 1".."TX 16", 081-112 "REC 1".."REC 32",
//           113-144 "MV 1".."MV 32", 145-160 "PVW 1".."PVW 16", 161-192 "AUX 1".."AUX 32",
//           193-224 "LINE 1".."LINE 32", 225-240 "FEED 1".."FEED 16", 241-256 "SPARE 1".."SPARE 16";
//   labels are 8 characters, space padded;
//   route: output o (0-255) is fed by input (o * 7) % 256, so every input feeds one output;
//   templates: button b of template t selects input b, except template 1 (inputs b + 64),
//           template 2 (b + 128), template 3 (b + 192) and template 4 (every third input, 3b);
//   output templates: output o follows template (o / 16) % 5;
//   panel buttons: each output's first 32 buttons of its template.
// Linux: nothing; plain tables.
#pragma once
#include <array>
#include <cstdint>

namespace sim {

using Label = std::array<uint8_t, 8>;

struct CardConfig {
    std::array<uint8_t, 256> routes{};  // input feeding each output
    std::array<Label, 256> input_labels{};
    std::array<Label, 256> output_labels{};
    std::array<uint8_t, 64 * 64> button_tables{};   // template * 64 + button -> input
    std::array<uint8_t, 256> output_templates{};    // template each output follows
    std::array<uint8_t, 256 * 32> panel_buttons{};  // output * 32 + button -> input
};

// The card's configuration at power-up, as described above.
CardConfig starting_config();

// Applies a button download (each output's 32 panel buttons, output-major) to the card: the
// panel buttons become the download, and the templates are regrouped so that a later tables
// report describes the panels: outputs with the same 32 buttons share a template, numbered in
// order of first appearance; buttons 32-63 of a template, which panels lack, keep their values.
// Where more than 64 different button sets arrive, an output beyond them takes the template
// whose first 32 buttons match its own most closely. Result: none; cannot fail.
void apply_button_download(CardConfig& config, const std::array<uint8_t, 256 * 32>& panels);

}  // namespace sim
