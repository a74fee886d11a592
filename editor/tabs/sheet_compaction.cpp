// Cropping every cell of a sheet by the common box of its visible pixels.
#include "tabs/sheet_compaction.h"

#include <algorithm>

#include "tabs/sprite_sheet.h"

// Works in two passes. The first folds every complete cell of the sheet onto one cell and finds
// the single box that holds all visible pixels; the second copies that box out of each cell into a
// new sheet with smaller cells. Because the box is shared, the frames keep their positions
// relative to each other. The source sheet is only read, and *result is set only after the last
// copy, so a failure leaves it null. The caller must initialise *result, since its old value is
// destroyed first.
bool planCompaction(SDL_Surface* sheet, int cellWidth, int cellHeight, int margin, SDL_Surface** result,
                    CompactionPlan& plan, Kestrova::string& message) {
    SDL_DestroySurface(*result);
    *result = nullptr;
    plan = CompactionPlan{};
    message.clear();
    // The sheet must hold at least one complete cell, otherwise there would be no columns or rows
    // to repack.
    if (!sheet || cellWidth <= 0 || cellHeight <= 0 || margin < 1 || cellWidth > sheet->w || cellHeight > sheet->h) {
        message = "Select a valid sprite grid and a margin of at least 1 px.";
        return false;
    }
    const SheetPixelReader reader(sheet);
    if (reader.bytesPerPixel() == 0) {
        message = "This image pixel format cannot be compacted.";
        return false;
    }
    const int columns = sheet->w / cellWidth, rows = sheet->h / cellHeight;
    const int usedWidth = columns * cellWidth, usedHeight = rows * cellHeight;
    // The limits start inverted, so the first visible pixel sets all four, and maxX stays -1 when
    // the cells hold none.
    int minX = cellWidth, minY = cellHeight, maxX = -1, maxY = -1;
    {
        // The lock is held only while pixels are read. Both breaks below leave just the inner
        // loop, and the flags end the outer one, so the unlock is reached before any return.
        const bool locked = SDL_MUSTLOCK(sheet) && SDL_LockSurface(sheet);
        bool readable = true, outside = false;
        for (int y = 0; y < sheet->h && readable && !outside; ++y)
            for (int x = 0; x < sheet->w; ++x) {
                uint8_t alpha = 0;
                if (!reader.readAlpha(x, y, alpha)) {
                    readable = false;
                    break;
                }
                if (alpha == 0) continue;
                // Pixels right of or below the last complete cell are not repacked, so a visible
                // one there would be lost.
                if (x >= usedWidth || y >= usedHeight) {
                    outside = true;
                    break;
                }
                // The remainder turns sheet coordinates into cell coordinates: with 32-pixel
                // cells, x = 70 lies in the third cell at 6.
                minX = std::min(minX, x % cellWidth);
                maxX = std::max(maxX, x % cellWidth);
                minY = std::min(minY, y % cellHeight);
                maxY = std::max(maxY, y % cellHeight);
            }
        if (locked) SDL_UnlockSurface(sheet);
        if (!readable) {
            message = "Could not read the image pixels.";
            return false;
        }
        if (outside) {
            message = "Visible pixels outside the complete sprite cells prevent compaction. Adjust the grid first. No "
                      "pixels were changed.";
            return false;
        }
    }
    // Set before the early returns, so a plan that changes nothing still carries the current cell
    // size and shifts of 0.
    plan.cellWidth = cellWidth;
    plan.cellHeight = cellHeight;
    if (maxX < 0) return true;

    const int contentWidth = maxX - minX + 1, contentHeight = maxY - minY + 1;
    // Cells never grow: content 29 wide with a margin of 2 needs 33 pixels and is refused in a
    // 32-pixel cell.
    if (2 * margin + contentWidth > cellWidth || 2 * margin + contentHeight > cellHeight) {
        message = "The current cells cannot fit the requested margin without enlargement. Reduce the margin. No "
                  "pixels were changed.";
        return false;
    }
    const int newWidth = contentWidth + 2 * margin, newHeight = contentHeight + 2 * margin;
    // Leftover strips count as a change even when the cell size stays, because the repacked sheet
    // drops them.
    if (newWidth == cellWidth && newHeight == cellHeight && usedWidth == sheet->w && usedHeight == sheet->h)
        return true;
    plan.cellWidth = newWidth;
    plan.cellHeight = newHeight;
    // With the box starting at 5 and a margin of 2 the artwork moves by -3, that is, 3 pixels
    // left.
    plan.dx = margin - minX;
    plan.dy = margin - minY;

    SDL_Surface* compacted = createBlankSheet(reader, columns * newWidth, rows * newHeight, message);
    if (!compacted) {
        if (message.empty()) message = "Could not prepare the compacted image.";
        return false;
    }
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const SDL_Rect box{cellWidth * column + minX, cellHeight * row + minY, contentWidth, contentHeight};
            blitSheetRect(sheet, compacted, box, margin + column * newWidth, margin + row * newHeight);
        }
    *result = compacted;
    return true;
}
