/*
 * Builds whole controller messages by asking a callback for each value in wire order and feeding
 * it to a sim::FrameWriter, whose finish() hands back the bytes.
 */
#include "harness/messages.h"

#include "sim/wire.h"

namespace harness {

std::vector<uint8_t> map_message(const std::function<uint8_t(int output)>& input_of)
{
    sim::FrameWriter w(sim::MAP_MESSAGE);
    for (int output = 0; output < 256; output++)
        w.pair(input_of(output));
    return w.finish();
}

std::vector<uint8_t> button_tables_message(const std::function<uint8_t(int output)>& template_of,
                                           const std::function<uint8_t(int tmpl, int button)>& button)
{
    sim::FrameWriter w(sim::BUTTONS);
    for (int output = 0; output < 256; output++)
        w.pair(template_of(output));
    // The templates follow the 256 output entries, 64 buttons apiece, so counting values from 0,
    // button 2 of template 1 is value 256 + 64 + 2 = 322.
    for (int t = 0; t < 64; t++)
        for (int b = 0; b < 64; b++)
            w.pair(button(t, b));
    return w.finish();
}

std::vector<uint8_t> alpha_message(uint8_t control, const std::function<char(int label, int k)>& ch)
{
    sim::FrameWriter w(control);
    for (int label = 0; label < 256; label++)
        for (int k = 0; k < 8; k++)
            w.character(uint8_t(ch(label, k)));
    return w.finish();
}

}  // namespace harness
