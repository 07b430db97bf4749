// The button tables' shared rules: the button file image, the download's values, the typed
// number clamp and the outputs that share a template.
#include "buttons/tables.h"

#include <cstdlib>
#include <cstring>

#include "shell/image/image.h"

void pack_button_file(uint8_t* image)
{
    memcpy(image, button_tables, sizeof button_tables);
    memcpy(image + sizeof button_tables, output_button_templates, sizeof output_button_templates);
}

int unpack_button_file(const uint8_t* image, long length)
{
    // A file carries no header or check: its length and its template numbers are all there is
    // to tell a button file from anything else.
    if (length < BUTTON_FILE_SIZE)
        return 0;
    const uint8_t* templates = image + sizeof button_tables;
    for (int output = 0; output < CHANNELS; output++)
        if (templates[output] >= TEMPLATES)
            return 0;
    memcpy(button_tables, image, sizeof button_tables);
    memcpy(output_button_templates, templates, sizeof output_button_templates);
    return 1;
}

uint8_t download_value(int k)
{
    int output = (k / PAGE_BUTTONS) % CHANNELS;
    int templ = output_button_templates[output] % TEMPLATES;
    return button_tables[templ * BUTTONS + k % PAGE_BUTTONS];
}

int typed_number_value(const char* digits, int top)
{
    int value = atoi(digits) - 1;
    if (value < 0)
        value = 0;
    if (value > top)
        value = top;
    return value;
}

int outputs_using_template(int templ, int output, uint8_t* list)
{
    int count = 0;
    for (int k = 0; k < CHANNELS; k++) {
        int candidate = (output + k) % CHANNELS;
        if (output_button_templates[candidate] == templ)
            list[count++] = uint8_t(candidate);
    }
    return count;
}
