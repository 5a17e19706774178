/*
 * Connects a diagram's scale, cursors and curve to settings, a graph manager and a parser that it
 * does not own, and forwards drawing and cursor calls to them. SetParser and SetScale pass their
 * values on to the cursors. Setup stores the pointers, attaches the cursors and lays out the
 * frame, then gives the cursors the plot edges. Drawing and mode changes check the settings and
 * graph pointers and skip their work where these are null.
 */
#include "diagram/rvdiagobj.h"

#include "parser/parser.h"

RVDiagObj::RVDiagObj(ParserObj* parser, int readoutFormatType)
{
    SetParser(parser, readoutFormatType);
    // SetScale also fills the legend metrics, which DrawDataGraph reads for point width and symbol
    // size.
    SetScale(1.0);
}

void RVDiagObj::SetParser(ParserObj* parser, int readoutFormatType)
{
    parser_ = parser;
    readoutFormatType_ = readoutFormatType;
    cursors_.SetFormat(parser, readoutFormatType);
}

void RVDiagObj::SetScale(double factor)
{
    SkalObj::SetScale(factor);
    metrics_ = LegendMetrics::FromScale(*this);
    cursors_.SetScale(factor);
}

void RVDiagObj::Setup(DiagRect& area, GraphManagerObj* graphs, DiagramSettings* settings, const FontRec& axisFont,
    const FontRec& titleFont, const FontRec& axisTitleFont, int background, const ZahlFormatRec& numberFormat,
    const wchar_t* title, int diagramIndex)
{
    diagramIndex_ = diagramIndex;
    graphs_ = graphs;
    settings_ = settings;
    if (title != nullptr)
        SetTitleText(title);
    cursors_.Attach(settings, graphs, diagramIndex);
    // Without settings the cursors are still attached, but no layout happens and the plot
    // rectangle keeps its old edges.
    if (settings == nullptr)
        return;
    SetupDiagram(area, &settings->XAxes, &settings->YAxes, axisFont, titleFont, axisTitleFont, background, numberFormat,
        settings->Mode, settings->NumDigits);
    // This comes after SetupDiagram so that the cursors take the plot edges it leaves in left,
    // right, top and bottom.
    cursors_.Layout(left, right, top, bottom);
}

void RVDiagObj::SetHorizontalRange(int l, int r)
{
    SetPixelRect(l, r, top, bottom);
    cursors_.SetHorizontalRange(l, r);
}

void RVDiagObj::DrawDataGraph(int colour, GraphPainter& painter)
{
    if (graphs_ != nullptr)
        DrawDataGraph(colour, painter, graphs_->GetCurrentGraph());
}

void RVDiagObj::DrawDataGraph(int colour, GraphPainter& painter, const GraphDataObj& graph)
{
    if (graphs_ == nullptr || settings_ == nullptr || !graphs_->HasGraphs())
        return;
    GraphPaintStyle style;
    style.colour = colour;
    style.position = graphs_->GetCurrentNumber();
    style.pointWidth = metrics_.pointWidth;
    style.symbolSize = metrics_.symbolSize;
    rv::DrawDataGraph(painter, curve_, *this, *settings_, graph, style);
}

void RVDiagObj::DrawCursors(GraphPainter& painter, bool force) const
{
    cursors_.GetReferenceCursor().Draw(painter, force);
    cursors_.GetDataCursor().Draw(painter, force);
}

void RVDiagObj::ShowCursors(bool show)
{
    cursors_.GetDataCursor().SetEnabled(show);
    cursors_.GetReferenceCursor().SetEnabled(show);
}

bool RVDiagObj::DeleteCurrentGraph()
{
    if (graphs_ != nullptr)
        graphs_->DeleteCurrentGraph();
    // Reports true even when there is no graph manager and nothing was deleted.
    return true;
}

void RVDiagObj::SetMode(std::int32_t mode)
{
    if (settings_ != nullptr)
        settings_->Mode = mode;
    DiagObj::SetMode(mode);
}
