/*
 * Two stored equations windows are equal only when the text, font, window place and size, view
 * options, scroll state and selection all match.
 */
#include "document/equationsobj.h"

bool EquationsObj::operator==(const EquationsObj& other) const
{
    return text == other.text && !(font != other.font) && WinXPos == other.WinXPos && WinYPos == other.WinYPos
        && WinHeight == other.WinHeight && WinWidth == other.WinWidth && Options == other.Options
        && ScrollPosX == other.ScrollPosX && ScrollPosY == other.ScrollPosY && SelStart == other.SelStart
        && SelEnd == other.SelEnd;
}
