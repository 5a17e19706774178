// The diagram on a printed page: drawn off screen, as the worksheet's pages draw it, into the
// page below the header with a margin on every side.
#include <algorithm>

#include "core/saturate.h"
#include "diagram/graphcontrol.h"

namespace {

// The margin is this part of the page's width; the header takes one more above.
constexpr int kPageMarginDivisor = 20;

} // namespace

void TRVGraphControl::PrintTo(wxDC& dc, int width, int height)
{
    const int margin = std::max(width / kPageMarginDivisor, 1);
    const wxSize size(std::max(width - 2 * margin, 1), std::max(height - 3 * margin, 1));
    double sx = 1.0, sy = 1.0;
    dc.GetUserScale(&sx, &sy);
    const wxPoint origin = dc.GetDeviceOrigin();
    dc.SetDeviceOrigin(origin.x + rv::SaturateToInt(margin * sx), origin.y + rv::SaturateToInt(2 * margin * sy));
    DrawContents(dc, true, size);
    dc.SetDeviceOrigin(origin.x, origin.y);
    dc.SetUserScale(sx, sy);
}
