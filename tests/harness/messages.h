// The controller's messages as a test sends them on the scripted line, built with the simulated
// frame's own frame writer: whole, with their check byte and end byte.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace harness {

// The map message: input_of(output) for output 0 to 255.
std::vector<uint8_t> map_message(const std::function<uint8_t(int output)>& input_of);
// The button tables message: template_of(output) for every output, then button(template, b)
// for every template and button.
std::vector<uint8_t> button_tables_message(const std::function<uint8_t(int output)>& template_of,
                                           const std::function<uint8_t(int tmpl, int button)>& button);
// An input (0xFC) or output (0xFB) alpha message: character k (0 to 7) of label n is ch(n, k).
std::vector<uint8_t> alpha_message(uint8_t control, const std::function<char(int label, int k)>& ch);

}  // namespace harness
