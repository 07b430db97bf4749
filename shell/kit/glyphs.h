// The code page 437 glyphs the kit and the screens draw frames, shades and arrows with, by name.
// Below the boxes and the loop, so that both can name them.
// Floor: shell/kit/, the screens' kit, under the screens and over link/, server/ and the image;
// it calls no screen and nothing of the program's top.
#pragma once

// Code page 437 glyphs of frames, shades and arrows.
enum : unsigned char {
    GLYPH_H_LINE = 0xC4,               // ─
    GLYPH_V_LINE = 0xB3,               // │
    GLYPH_TOP_LEFT = 0xDA,             // ┌
    GLYPH_TOP_RIGHT = 0xBF,            // ┐
    GLYPH_BOTTOM_LEFT = 0xC0,          // └
    GLYPH_BOTTOM_RIGHT = 0xD9,         // ┘
    GLYPH_TEE_DOWN = 0xC2,             // ┬
    GLYPH_TEE_UP = 0xC1,               // ┴
    GLYPH_TEE_RIGHT = 0xC3,            // ├
    GLYPH_TEE_LEFT = 0xB4,             // ┤
    GLYPH_CROSS = 0xC5,                // ┼
    GLYPH_DOUBLE_H = 0xCD,             // ═
    GLYPH_DOUBLE_V = 0xBA,             // ║
    GLYPH_DOUBLE_TOP_LEFT = 0xC9,      // ╔
    GLYPH_DOUBLE_TOP_RIGHT = 0xBB,     // ╗
    GLYPH_DOUBLE_BOTTOM_LEFT = 0xC8,   // ╚
    GLYPH_DOUBLE_BOTTOM_RIGHT = 0xBC,  // ╝
    GLYPH_LIGHT_SHADE = 0xB0,          // ░
    GLYPH_MEDIUM_SHADE = 0xB1,         // ▒
    GLYPH_DARK_SHADE = 0xB2,           // ▓
    GLYPH_FULL_BLOCK = 0xDB,           // █
    GLYPH_ARROW_UP = 0x18,             // ↑
    GLYPH_ARROW_DOWN = 0x19,           // ↓
    GLYPH_ARROW_RIGHT = 0x1A,          // →
    GLYPH_ARROW_LEFT = 0x1B,           // ←
    GLYPH_DOUBLE_LEFT = 0xAE,          // «
    GLYPH_DOUBLE_RIGHT = 0xAF,         // »
};
