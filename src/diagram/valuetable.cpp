// Value tables: graphs as lines of numbers (X, real part, imaginary part when not 0), in files (.grd,
// 8-bit Windows-1252 with an optional header of the program's own) and in clipboard text.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>
#include <wx/log.h>

#include "core/cp1252.h"
#include "core/fileio.h"
#include "core/linesource.h"
#include "core/sharednames.h"
#include "diagram/fileio.h"
#include "diagram/graphmanager.h"
#include "parser/errorcodes.h"

namespace rv {
namespace {

constexpr char kFileVersion[] = " V 6.07 - Graph-Datei";
constexpr char kCreatedPrefix[] = "Erstellt am ";
constexpr wchar_t kSeparatorKey[] = L"Trennzeichen";
constexpr unsigned kColumnWidth = 11;
constexpr wchar_t kColumnTitles[3][8] = { L"X-Werte", L"Y-Real", L"Y-Imag" };
constexpr wchar_t kMicroSign = 0x00B5;
constexpr unsigned char kMicroByte = 0xB5;
constexpr std::size_t kGrowStep = 20000;
constexpr short kMaxLeadingZeroMode = 2;
constexpr std::size_t kWriteBlock = 1 << 20;

// Format types of the writer.
constexpr int kEngineeringFormat = ZahlFormatObj::kFormatFixed6;
constexpr int kPlainFormat = ZahlFormatObj::kFormatExp4;

// Texts of the header: the micro sign becomes 'u', as the number reader reads it.
std::string HeaderBytes(const wchar_t* text)
{
    std::wstring s(text);
    std::replace(s.begin(), s.end(), kMicroSign, L'u');
    return cp1252::Encode(s);
}

// Whether a line starts with the program's name, as the title line of a table written with a header.
bool StartsWithFileTitle(std::wstring_view line)
{
    return line.size() >= kProductCaptionLength
        && std::equal(kProductCaption, kProductCaption + kProductCaptionLength, line.begin(),
            [](char a, wchar_t b) { return static_cast<wchar_t>(static_cast<unsigned char>(a)) == b; });
}

// Whether a line is the column titles the program writes above a table's rows (the data points
// dialog shows them, a copied graph's text begins with them): no row of points.
bool IsColumnTitleLine(std::wstring_view line)
{
    const std::size_t first = line.find_first_not_of(L" \t");
    return first != std::wstring_view::npos && line.substr(first).starts_with(kColumnTitles[0]);
}

// Lines of a file or of a text, each at most GraphManagerObj::kMaxTableLine characters. A line is
// handed out as a view whose characters are followed by a 0, so the field readers can run to the
// end of it as they run to the end of a string.
class LineReader {
public:
    LineReader(std::FILE* file, const wchar_t* text) : file_(file), text_(text) { }
    // The lines of a source. A line that stands for a line of another source (GetOrigin) which
    // `take` turns into a point is handed out as an empty line with TookPoint() true.
    using TakePoint = bool (*)(void* context, const LineSource* origin, std::uint32_t line, double& x, Cpx& y);
    LineReader(const LineSource& lines, TakePoint take, void* context)
        : file_(nullptr),
          text_(nullptr),
          lines_(&lines),
          take_(take),
          context_(context)
    {
    }

    // False at the end; `tooLong` reports a line beyond the bound. The view holds until the next
    // call.
    bool Next(std::wstring_view& line, bool& tooLong)
    {
        tooLong = false;
        tookPoint_ = false;
        const bool more = file_ != nullptr ? NextFromFile(line, tooLong)
            : lines_ != nullptr            ? NextFromLines(line, tooLong)
                                           : NextFromText(line, tooLong);
        number_ += more ? 1 : 0;
        return more;
    }
    // The number of the line read last, from 1.
    int Number() const { return number_; }
    // Whether the line read last was taken as the point below instead of a text.
    bool TookPoint() const { return tookPoint_; }
    double PointX() const { return x_; }
    const Cpx& PointY() const { return y_; }
    // The line of the source the point was taken from.
    const LineSource* Origin() const { return origin_; }
    std::uint32_t OriginLine() const { return originLine_; }

    // About how many lines a file holds, judged from the first block read and the file's size (0
    // before the first read, and for a text): the point arrays take their room at once instead
    // of growing through copies of themselves.
    std::size_t EstimatedLines() const
    {
        if (lines_ != nullptr)
            return lines_->GetLineCount();
        if (file_ == nullptr || filled_ == 0)
            return 0;
        const auto ends = static_cast<std::size_t>(std::count(bytes_.data(), bytes_.data() + filled_, '\n'));
        struct stat info { };
        if (filled_ < kBlock || ends == 0 || ::fstat(::fileno(file_), &info) != 0 || info.st_size <= 0)
            return ends + 1;
        const auto size = static_cast<double>(info.st_size);
        return static_cast<std::size_t>(size / static_cast<double>(filled_) * static_cast<double>(ends) * 1.02) + 16;
    }

private:
    // Each block is decoded whole, and a line that lies in it is ended in place; only a line
    // across the block's end is gathered.
    bool NextFromFile(std::wstring_view& line, bool& tooLong)
    {
        if (next_ == filled_ && !Fill())
            return false;
        const char* begin = bytes_.data() + next_;
        const char* end = static_cast<const char*>(std::memchr(begin, '\n', filled_ - next_));
        if (end != nullptr) {
            const std::size_t from = next_;
            next_ = static_cast<std::size_t>(end - bytes_.data()) + 1;
            return EndLine(wide_.data() + from, static_cast<std::size_t>(end - begin), line, tooLong);
        }
        gathered_.assign(wide_.data() + next_, filled_ - next_);
        next_ = filled_;
        for (;;) {
            if (gathered_.size() > GraphManagerObj::kMaxTableLine + 1) {
                tooLong = true;
                return false;
            }
            if (!Fill())
                break;
            end = static_cast<const char*>(std::memchr(bytes_.data(), '\n', filled_));
            const std::size_t cut = end != nullptr ? static_cast<std::size_t>(end - bytes_.data()) : filled_;
            gathered_.append(wide_.data(), cut);
            next_ = cut + (end != nullptr ? 1 : 0);
            if (end != nullptr)
                break;
        }
        gathered_.push_back(0);
        return EndLine(gathered_.data(), gathered_.size() - 1, line, tooLong);
    }

    // The line's end (a "\r" before its "\n" too) becomes its terminating 0.
    static bool EndLine(wchar_t* text, std::size_t length, std::wstring_view& line, bool& tooLong)
    {
        if (length > 0 && text[length - 1] == L'\r')
            --length;
        if (length > GraphManagerObj::kMaxTableLine) {
            tooLong = true;
            return false;
        }
        text[length] = 0;
        line = std::wstring_view(text, length);
        return true;
    }

    // 0xB5 becomes 'u' first, then Windows-1252. Tables are ASCII nearly always: such a block is
    // widened in one plain pass, which the compiler does many bytes at a time.
    bool Fill()
    {
        bytes_.resize(kBlock);
        filled_ = std::fread(bytes_.data(), 1, kBlock, file_);
        next_ = 0;
        wide_.resize(filled_ + 1);
        const auto* in = reinterpret_cast<const unsigned char*>(bytes_.data());
        wchar_t* out = wide_.data();
        unsigned char high = 0;
        for (std::size_t i = 0; i < filled_; ++i)
            high |= in[i];
        if (high < 0x80) {
            for (std::size_t i = 0; i < filled_; ++i)
                out[i] = static_cast<wchar_t>(in[i]);
        } else {
            for (std::size_t i = 0; i < filled_; ++i) {
                const unsigned char b = in[i];
                out[i] = b < 0x80 ? static_cast<wchar_t>(b) : b == kMicroByte ? L'u' : cp1252::ToWide(b);
            }
        }
        out[filled_] = 0;
        return filled_ > 0;
    }

    // Lines end at "\r\n"; a lone "\n" (text controls on Linux) ends a line as well.
    bool NextFromText(std::wstring_view& line, bool& tooLong)
    {
        if (text_ == nullptr)
            return false;
        const wchar_t* end = std::wcschr(text_, L'\n');
        std::size_t length = end != nullptr ? static_cast<std::size_t>(end - text_) : std::wcslen(text_);
        const wchar_t* next = end != nullptr ? end + 1 : nullptr;
        if (length > 0 && text_[length - 1] == L'\r')
            --length;
        if (length > GraphManagerObj::kMaxTableLine) {
            tooLong = true;
            return false;
        }
        gathered_.assign(text_, length);
        text_ = next;
        line = gathered_;
        return true;
    }

    bool NextFromLines(std::wstring_view& line, bool& tooLong)
    {
        if (next_ >= lines_->GetLineCount())
            return false;
        const auto k = static_cast<std::uint32_t>(next_++);
        const LineSource* origin = nullptr;
        std::uint32_t at = 0;
        if (lines_->GetOrigin(k, origin, at) && take_(context_, origin, at, x_, y_)) {
            tookPoint_ = true;
            origin_ = origin;
            originLine_ = at;
            line = std::wstring_view();
            return true;
        }
        const KLPStr text = lines_->GetLine(k);
        if (text.GetLength() > GraphManagerObj::kMaxTableLine) {
            tooLong = true;
            return false;
        }
        gathered_.assign(text.GetData(), text.GetLength());
        line = gathered_;
        return true;
    }

    static constexpr std::size_t kBlock = 1 << 16;

    std::FILE* file_;
    const wchar_t* text_;
    const LineSource* lines_ = nullptr;
    TakePoint take_ = nullptr;
    void* context_ = nullptr;
    bool tookPoint_ = false;
    const LineSource* origin_ = nullptr;
    std::uint32_t originLine_ = 0;
    double x_ = 0.0;
    Cpx y_;
    std::string bytes_;
    std::wstring wide_; // the block decoded, one character more for a last line without its end
    std::wstring gathered_;
    std::size_t filled_ = 0;
    std::size_t next_ = 0;
    int number_ = 0;
};

// One result graph while it is being read.
struct Column {
    GraphDataObj graph;
    std::vector<Cpx> ys;
    bool bad = false;
};

// Reads one field as a number; false when it cannot be read or no separator follows it.
bool ReadField(const ZahlFormatObj& format, const wchar_t* line, unsigned& pos, const ValueTableReadOptions& o,
    const wchar_t* separator, double& value)
{
    int error = 0;
    const unsigned start = pos;
    value = format.ParseDecimal(line, pos, error, ZahlFormatObj::DigitRun::kWhole);
    if (error == 0 && pos > start && line[pos - 1] == L' ')
        --pos;
    if (error != 0)
        return false;
    return line[pos] == 0 || GraphManagerObj::SkipSeparators(line, pos, separator, o.tab, o.blank);
}

void SkipField(const wchar_t* line, unsigned& pos, const ValueTableReadOptions& o, const wchar_t* separator)
{
    GraphManagerObj::SkipToSeparator(line, pos, separator, o.tab, o.blank);
    GraphManagerObj::SkipSeparators(line, pos, separator, o.tab, o.blank);
}

// Whether a line holds nothing but separators: the reader stores nothing for it.
bool StoresNothing(std::wstring_view line, const wchar_t* separator, const ValueTableReadOptions& o)
{
    if (line.empty())
        return true;
    unsigned pos = 0;
    GraphManagerObj::SkipSeparators(line.data(), pos, separator, o.tab, o.blank);
    return line.data()[pos] == 0;
}

class TableReader {
public:
    TableReader(const ValueTableReadOptions& o, const ZahlFormatObj& format) : o_(&o), format_(format) { }

    // The options of the lines from here on (those of the program's own file once its header is read).
    void UseOptions(const ValueTableReadOptions& o) { o_ = &o; }

    std::vector<Column> columns;
    std::vector<double> xs;

    void ReadHeaderLine(std::wstring_view line)
    {
        const wchar_t* text = line.data();
        const wchar_t* sep = Separator();
        unsigned pos = 0;
        GraphManagerObj::SkipSeparators(text, pos, sep, o_->tab, o_->blank);
        std::size_t named = 0;
        bool imaginaryNext = false;
        for (int n = 1; text[pos] != 0; ++n) {
            const unsigned start = pos;
            GraphManagerObj::SkipToSeparator(text, pos, sep, o_->tab, o_->blank);
            const std::wstring field(text + start, pos - start);
            GraphManagerObj::SkipSeparators(text, pos, sep, o_->tab, o_->blank);
            if (pos == start)
                break; // a part of a separator that is not the whole one
            if (o_->xIncluded && n == o_->xColumn)
                continue;
            // The title of an imaginary column names no graph of its own.
            if (imaginaryNext) {
                imaginaryNext = false;
                continue;
            }
            imaginaryNext = o_->imaginary;
            ColumnAt(named++).graph.SetName(field.c_str());
        }
    }

    // A line in error that starts with a number is data the reader refused (more than nine digits
    // in a run, an exponent beyond its range, a point without its Y); a title line starts otherwise.
    bool StartsWithNumber(std::wstring_view line) const
    {
        const wchar_t* text = line.data();
        unsigned pos = 0;
        GraphManagerObj::SkipSeparators(text, pos, Separator(), o_->tab, o_->blank);
        if (text[pos] == L'+' || text[pos] == L'-')
            ++pos;
        if (format_.AtDecimalSeparator(text + pos))
            ++pos;
        return text[pos] >= L'0' && text[pos] <= L'9';
    }

    // False when the line is in error; otherwise the point is stored.
    bool ReadDataLine(std::wstring_view line)
    {
        markedBad_ = false;
        slipWritten_.clear();
        slipMeant_.clear();
        const wchar_t* text = line.data();
        const wchar_t* sep = Separator();
        const std::size_t p = xs.size();
        unsigned pos = 0;
        GraphManagerObj::SkipSeparators(text, pos, sep, o_->tab, o_->blank);
        double x = static_cast<double>(p + 1);
        std::size_t yColumns = 0;
        for (int n = 1; text[pos] != 0; ++n) {
            const unsigned start = pos;
            if (o_->xIncluded && n == o_->xColumn) {
                if (!ReadField(format_, text, pos, *o_, sep, x)) {
                    NoteSlip(text, start);
                    return Refuse(p);
                }
                continue;
            }
            Column& column = ColumnAt(yColumns++);
            Cpx y;
            bool whole = true;
            if (!ReadField(format_, text, pos, *o_, sep, y.re)) {
                whole = false;
                NoteSlip(text, start);
                SkipField(text, pos, *o_, sep);
            }
            if (const unsigned imaginary = pos;
                o_->imaginary && text[pos] != 0 && !ReadField(format_, text, pos, *o_, sep, y.im)) {
                whole = false;
                NoteSlip(text, imaginary);
                SkipField(text, pos, *o_, sep);
            }
            if (!whole) {
                if (o_->skipLinesWithUnreadValues)
                    return Refuse(p);
                markedBad_ = markedBad_ || !column.bad;
                column.bad = true;
            }
            Store(column, p, y);
            // A field that cannot be stepped over (the start of a longer separator) ends the line.
            if (pos == start)
                return Refuse(p);
        }
        if (yColumns == 0)
            return Refuse(p);
        xs.push_back(x);
        return true;
    }

    // A point taken as it stands, as ReadDataLine stores the row "x re" or "x re im" it was
    // written as.
    void StorePoint(double x, const Cpx& y)
    {
        Store(ColumnAt(0), xs.size(), y);
        xs.push_back(x);
    }

    Column& ColumnAt(std::size_t i)
    {
        while (columns.size() <= i) {
            columns.emplace_back();
            columns.back().graph.Flags = 0;
        }
        return columns[i];
    }

    // Columns that got no value in any line and the bad ones are dropped; every other one gets
    // exactly the points read, with the X values of the table.
    void Finish()
    {
        std::erase_if(columns, [](const Column& c) { return c.bad || c.ys.empty(); });
        for (Column& c : columns)
            c.ys.resize(xs.size());
    }

    void SetFormat(const ZahlFormatRec& rec) { format_.SetFormat(rec); }

    // Whether the line read last threw a column away that was whole before.
    bool MarkedBad() const { return markedBad_; }
    // Of the line read last, the first field that did not read for a number written with the
    // other separator ("1.5" where the decimal separator is ","): the separator as written and the
    // number as it is written here; empty when none did.
    const std::wstring& SlipWritten() const { return slipWritten_; }
    const std::wstring& SlipMeant() const { return slipMeant_; }

    const wchar_t* Separator() const { return format_.GetSeparators().listSeparator.GetData(); }

private:
    // A line in error stores no point: the values it gave its columns before the fault go again,
    // so that none stays behind in a column the next line leaves out.
    bool Refuse(std::size_t p)
    {
        for (Column& column : columns)
            if (column.ys.size() > p)
                column.ys.resize(p);
        return false;
    }

    void Store(Column& column, std::size_t p, const Cpx& y)
    {
        if (column.ys.size() < p)
            column.ys.resize(p); // the lines before had no value in this column
        if (column.ys.size() == p)
            column.ys.push_back(y);
        else
            column.ys[p] = y;
    }

    // The field from `start` to its separator, looked at for a separator slip when none of the
    // line was found before.
    void NoteSlip(const wchar_t* line, unsigned start)
    {
        if (!slipWritten_.empty())
            return;
        unsigned end = start;
        GraphManagerObj::SkipToSeparator(line, end, Separator(), o_->tab, o_->blank);
        const std::wstring field(line + start, end - start);
        const ZahlFormatRec& separators = format_.GetSeparators();
        for (std::size_t at = 0; at < field.size(); ++at) {
            if (rv::FindSeparatorSlip(field.c_str(), static_cast<int>(at), separators.decimalSeparator.GetData(),
                    separators.listSeparator.GetData(), slipWritten_, slipMeant_))
                return;
        }
    }

    const ValueTableReadOptions* o_;
    ZahlFormatObj format_;
    bool markedBad_ = false;
    std::wstring slipWritten_;
    std::wstring slipMeant_;
};

// The separators of the program's own file header: list, decimal, leading-zero mode.
bool ReadSeparatorLine(std::wstring_view line, ZahlFormatRec& rec)
{
    if (line.compare(0, std::wcslen(kSeparatorKey), kSeparatorKey) != 0)
        return false;
    const std::size_t blank = line.find(L' ');
    if (blank == std::wstring::npos || blank + 2 >= line.size())
        return false;
    rec.listSeparator = std::wstring(1, line[blank + 1]).c_str();
    rec.decimalSeparator = std::wstring(1, line[blank + 2]).c_str();
    const wchar_t mode = blank + 3 < line.size() ? line[blank + 3] : L'\2';
    rec.leadingZero = mode <= kMaxLeadingZeroMode ? static_cast<short>(mode) : kMaxLeadingZeroMode;
    return true;
}

// Rising X, NaN last, so that the order stays strict whatever the values.
bool XBefore(double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

// Sorting by rising X keeps points with equal X in their order, as a bubble sort would, but takes
// n log n steps on any table.
void SortByX(std::vector<double>& xs, std::vector<Column>& columns)
{
    // A table in order (as a graph's own table mostly is) is its own stable sort.
    if (std::is_sorted(xs.begin(), xs.end(), XBefore))
        return;
    std::vector<std::size_t> order(xs.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&xs](std::size_t a, std::size_t b) { return XBefore(xs[a], xs[b]); });
    std::vector<double> sortedX(xs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        sortedX[i] = xs[order[i]];
    xs.swap(sortedX);
    for (Column& c : columns) {
        std::vector<Cpx> sorted(c.ys.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            sorted[i] = c.ys[order[i]];
        c.ys.swap(sorted);
    }
}

// The table's own type, with as many digits as the value needs to read back: an unchanged
// data-points text confirmed with OK, a copied graph pasted back and a graph file read again keep
// every point exactly.
void FormatTableNumber(const ZahlFormatObj& format, KLPStr& number, double value, int type)
{
    format.FormatReadBack(number, value, type, ZahlFormatObj::DigitRun::kWhole);
}

// The data-points text of a graph as lines: the column titles, a row a point, and the empty line
// after the last row's break. Every column is as wide as the widest number of the table, so that
// each number stands under its title however many digits it needs; a row is written only when it
// is asked for, so that a dialog showing a table of a million points writes the few rows it shows.
// The lines share the graph's points and keep the number format they were made with.
class ValueTableLines final : public LineSource {
public:
    ValueTableLines(const ZahlFormatObj& format, const GraphDataObj& graph, const KLPStr& separator, int type)
        : format_(format),
          graph_(graph),
          separator_(separator),
          type_(type),
          point_(format_.GetWrittenDecimalPoint()),
          count_(static_cast<std::uint32_t>(std::max(graph_.GetCount(), 0)))
    {
        width_ = Width();
    }

    std::uint32_t GetLineCount() const override { return count_ + 2; }

    KLPStr GetLine(std::uint32_t k) const override
    {
        thread_local std::vector<wchar_t> line;
        line.resize(GetLength(k));
        if (line.empty())
            return KLPStr();
        WriteLine(k, line.data());
        return KLPStr(line.data(), static_cast<unsigned>(line.size()), KLPStr::ExactSize {});
    }

    std::uint32_t GetLength(std::uint32_t k) const override
    {
        const std::size_t cell = width_ + separator_.GetLength();
        if (k == 0)
            return static_cast<std::uint32_t>(3 * cell - separator_.GetLength());
        if (k > count_)
            return 0;
        return static_cast<std::uint32_t>((IsComplex(k - 1) ? 3 : 2) * cell - separator_.GetLength());
    }

    wchar_t* WriteLine(std::uint32_t k, wchar_t* out) const override
    {
        if (k > count_)
            return out;
        const wchar_t* separator = separator_.GetData();
        const std::size_t separatorUnits = separator_.GetLength();
        if (k == 0) {
            for (int i = 0; i < 3; ++i) {
                if (i > 0)
                    out = std::copy(separator, separator + separatorUnits, out);
                out = Pad(std::copy(kColumnTitles[i], kColumnTitles[i] + std::wcslen(kColumnTitles[i]), out), out);
            }
            return out;
        }
        const std::size_t i = k - 1;
        const Cpx y = graph_.YData()[i];
        out = Cell(graph_.XData()[i], out);
        out = Cell(y.re, std::copy(separator, separator + separatorUnits, out));
        if (y.im != 0.0)
            out = Cell(y.im, std::copy(separator, separator + separatorUnits, out));
        return out;
    }

    // The point row k (from 1) was written from, as its text reads back: every finite number
    // reads back as itself, and an imaginary part of 0 is not written, so it reads as +0. False
    // for a line that is no row and a row with a number that is not finite, whose text the reader
    // has to judge.
    bool Point(std::uint32_t k, double& x, Cpx& y) const
    {
        if (k == 0 || k > count_)
            return false;
        x = graph_.XData()[k - 1];
        y = graph_.YData()[k - 1];
        if (y.im == 0.0)
            y.im = 0.0;
        return std::isfinite(x) && std::isfinite(y.re) && std::isfinite(y.im);
    }
    // Whether row k reads back as its point bit for bit (its imaginary part no -0).
    bool ReadsBackWhole(std::uint32_t k) const
    {
        const double im = graph_.YData()[k - 1].im;
        return im != 0.0 || !std::signbit(im);
    }
    const GraphDataObj& Graph() const { return graph_; }
    // Whether a reader of `format` with the options reads a row of these lines as the point it was
    // written from: the same separators, a decimal separator of one character that no column
    // separator can be taken for (a table with one of two characters may not read back), the X
    // column first and each Y followed by its imaginary part, no line of titles.
    bool ReadsAsWritten(const ZahlFormatObj& format, const ValueTableReadOptions& o) const
    {
        const KLPStr& list = format.GetSeparators().listSeparator;
        return o.xIncluded && o.xColumn == 1 && o.imaginary && !o.header && point_.GetLength() == 1 && point_[0] != L' '
            && point_[0] != L'\t' && !(list.GetLength() == 1 && list[0] == point_[0]) && separator_.GetLength() == 1
            && separator_[0] != point_[0] && format.GetWrittenDecimalPoint() == point_
            && list == format_.GetSeparators().listSeparator;
    }

private:
    bool IsComplex(std::size_t i) const { return graph_.YData()[i].im != 0.0; }

    // The width of the widest number, and at least kColumnWidth. A number is written to be measured
    // only where it may be wider than the widest so far: in a table of a million points, a few.
    std::size_t Width() const
    {
        std::size_t width = kColumnWidth;
        const std::size_t widerPoint = point_.GetLength() > 1 ? point_.GetLength() - 1 : 0;
        const auto take = [&](double value) {
            const std::size_t bound = ZahlFormatObj::WholeDigitsBound(value, type_);
            if (bound == ZahlFormatObj::kNoBound || bound + widerPoint > width)
                width = std::max(width, Units(value));
        };
        const double* xs = graph_.XData();
        const Cpx* ys = graph_.YData();
        for (std::size_t i = 0; i < count_; ++i) {
            take(xs[i]);
            take(ys[i].re);
            if (ys[i].im != 0.0)
                take(ys[i].im);
        }
        return width;
    }

    // The units of a number's text, the decimal separator counted as what it is written as.
    std::size_t Units(double value) const
    {
        thread_local std::string bytes;
        bytes.clear();
        const std::size_t n = format_.AppendWholeDigits(bytes, value, type_);
        if (n == 0) {
            KLPStr text;
            FormatTableNumber(format_, text, value, type_);
            return text.GetLength();
        }
        const bool point = std::memchr(bytes.data(), ZahlFormatObj::kSeparatorByte, n) != nullptr;
        return point ? n - 1 + point_.GetLength() : n;
    }

    // A number's text, padded with blanks to the column's width.
    wchar_t* Cell(double value, wchar_t* out) const
    {
        wchar_t* const start = out;
        thread_local std::string bytes;
        bytes.clear();
        if (format_.AppendWholeDigits(bytes, value, type_) == 0) {
            KLPStr text;
            FormatTableNumber(format_, text, value, type_);
            out = std::copy(text.GetData(), text.GetData() + text.GetLength(), out);
        } else {
            for (const char c : bytes) {
                if (c == ZahlFormatObj::kSeparatorByte)
                    out = std::copy(point_.GetData(), point_.GetData() + point_.GetLength(), out);
                else
                    *out++ = static_cast<wchar_t>(static_cast<unsigned char>(c));
            }
        }
        return Pad(out, start);
    }

    wchar_t* Pad(wchar_t* out, wchar_t* cellStart) const
    {
        return std::fill_n(out, width_ - std::min(width_, static_cast<std::size_t>(out - cellStart)), L' ');
    }

    const ZahlFormatObj format_;
    const GraphDataObj graph_;
    const KLPStr separator_;
    const int type_;
    const KLPStr point_;
    const std::uint32_t count_;
    std::size_t width_ = 0;
};

} // namespace
} // namespace rv

bool GraphManagerObj::WriteValueTable(
    const wchar_t* fileName, KLPStr* text, bool header, bool tab, bool listSeparator, bool engineering)
{
    lastError_ = L"";
    const KLPStr separator = listSeparator ? GetSeparators().listSeparator : KLPStr(tab ? L"\t" : L" ");
    const int type = engineering ? rv::kEngineeringFormat : rv::kPlainFormat;
    const GraphDataObj& g = working_;

    if (fileName == nullptr || fileName[0] == 0) {
        if (text == nullptr)
            return false;
        // The text takes the room of the whole table in one step and the rows are written straight
        // into it: grown block by block, every growth moved all of the text written so far.
        return rv::AppendLines(rv::ValueTableLines(*this, g, separator, type), *text);
    }

    std::wstring error;
    rv::AtomicFileWriter writer;
    if (!writer.Open(rv::ResolvePath(fileName, nullptr), error)) {
        lastError_ = error.c_str();
        return false;
    }
    std::string out;
    if (header) {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        char created[64];
        std::snprintf(created, sizeof created, "%02hi.%02hi.%4i  %02hi:%02hi:%02hi", static_cast<short>(local.tm_mday),
            static_cast<short>(local.tm_mon + 1), local.tm_year + 1900, static_cast<short>(local.tm_hour),
            static_cast<short>(local.tm_min), static_cast<short>(local.tm_sec));
        out += rv::kProductCaption;
        out += rv::kFileVersion;
        out += '\n';
        out += rv::kCreatedPrefix;
        out += created;
        out += '\n';
        out += "Trennzeichen ";
        const std::string list = rv::HeaderBytes(GetSeparators().listSeparator.GetData());
        const std::string decimal = rv::HeaderBytes(GetSeparators().decimalSeparator.GetData());
        out += list.empty() ? ',' : list[0];
        out += decimal.empty() ? '.' : decimal[0];
        out += static_cast<char>(GetSeparators().leadingZero);
        out += '\n';
        out += rv::HeaderBytes(g.GetName());
        out += '\n';
    }
    std::FILE* file = writer.Stream();
    // The lines go into one block of bytes, written whenever it is full: a
    // graph of a million points must not cost a million strings.
    const std::string separatorBytes = cp1252::Encode(separator.GetData());
    KLPStr number; // keeps its room from one number to the next
    const auto appendNumber = [&](double value) {
        rv::FormatTableNumber(*this, number, value, type);
        const wchar_t* text = number.GetData();
        for (unsigned k = 0; k < number.GetLength(); ++k)
            out += cp1252::FromWide(text[k]);
    };
    bool ok = true;
    for (int i = 0; ok && i < g.GetCount(); ++i) {
        const Cpx y = g.GetY(i);
        appendNumber(g.GetX(i));
        out += separatorBytes;
        appendNumber(y.re);
        if (y.im != 0.0) {
            out += separatorBytes;
            appendNumber(y.im);
        }
        out += '\n';
        if (out.size() >= rv::kWriteBlock) {
            ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
            out.clear();
        }
    }
    ok = ok && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (!ok) {
        lastError_ = L"Error writing the value table";
        return false;
    }
    if (!writer.Commit(error)) {
        lastError_ = error.c_str();
        return false;
    }
    return true;
}

bool GraphManagerObj::ReadValueTable(
    const wchar_t* fileName, const wchar_t* text, const ValueTableReadOptions& o, const wchar_t* baseFolder)
{
    return ReadValueTable(fileName, text, nullptr, o, baseFolder);
}

bool GraphManagerObj::ReadValueTable(const rv::LineSource& lines, const ValueTableReadOptions& o)
{
    return ReadValueTable(nullptr, nullptr, &lines, o, nullptr);
}

bool GraphManagerObj::ReadValueTable(const wchar_t* fileName, const wchar_t* text, const rv::LineSource* source,
    const ValueTableReadOptions& o, const wchar_t* baseFolder)
{
    lastError_ = L"";
    readNotice_ = L"";
    refusedLine_ = 0;
    refusedText_ = L"";
    refusedSeparator_.clear();
    refusedNumberMeant_.clear();
    const bool fromFile = fileName != nullptr && fileName[0] != 0;
    std::FILE* file = nullptr;
    if (fromFile) {
        std::wstring error;
        file = rv::OpenRegularFile(rv::ResolvePath(fileName, baseFolder), error);
        if (file == nullptr) {
            lastError_ = error.c_str();
            return false;
        }
    } else if (text == nullptr && source == nullptr) {
        return false;
    }
    struct Closer {
        std::FILE* f;
        ~Closer()
        {
            if (f != nullptr)
                std::fclose(f);
        }
    } closer { file };

    rv::TableReader reader(o, o.format != nullptr ? *o.format : static_cast<const ZahlFormatObj&>(*this));
    rv::Column& first = reader.ColumnAt(0);
    const GraphDataObj* current = list_->GetCurrent();
    const bool fromCurrent = current != nullptr && !o.resetStyle;
    // Its flags stay: a re-read linked graph keeps its diagrams. Its points are replaced by those
    // read, so none are made for it (a million zeros were written into fresh pages).
    if (fromCurrent)
        current->CopyPropertiesTo(first.graph);
    first.ys.reserve(rv::kGrowStep);
    reader.xs.reserve(rv::kGrowStep);

    // A row of a value table's lines the reader reads as written is taken from its point.
    struct Taker {
        const ZahlFormatObj& format;
        const ValueTableReadOptions& options;
        const rv::LineSource* checked = nullptr;
        const rv::ValueTableLines* table = nullptr;
    } taker { o.format != nullptr ? *o.format : static_cast<const ZahlFormatObj&>(*this), o };
    const rv::LineReader::TakePoint take
        = [](void* context, const rv::LineSource* origin, std::uint32_t line, double& x, Cpx& y) {
              auto& t = *static_cast<Taker*>(context);
              if (origin != t.checked) {
                  t.checked = origin;
                  t.table = dynamic_cast<const rv::ValueTableLines*>(origin);
                  if (t.table != nullptr && !t.table->ReadsAsWritten(t.format, t.options))
                      t.table = nullptr;
              }
              return t.table != nullptr && t.table->Point(line, x, y);
          };
    rv::LineReader lines = fromFile || source == nullptr ? rv::LineReader(file, fromFile ? nullptr : text)
                                                         : rv::LineReader(*source, take, &taker);
    // The rows taken from a table, from its first on and in its order, before anything else was
    // read: a table confirmed as it was shown comes back as the points it was written from,
    // shared with them, without a new array of a million points (whose fresh pages cost more
    // than all the rest of OK).
    struct SharedRows {
        const rv::ValueTableLines* table = nullptr;
        std::uint32_t count = 0;
        bool Extends(const rv::ValueTableLines* from, std::uint32_t row, const rv::TableReader& reader)
        {
            const bool starts = count == 0 && row == 1 && reader.xs.empty() && reader.columns.size() == 1
                && reader.columns[0].ys.empty();
            if (!(starts || (from == table && row == count + 1)) || !from->ReadsBackWhole(row))
                return false;
            table = from;
            ++count;
            return true;
        }
        // Rows taken so far stored as points, as when something else is read.
        void Store(rv::TableReader& reader)
        {
            for (std::uint32_t row = 1; row <= count; ++row) {
                double x = 0.0;
                Cpx y;
                table->Point(row, x, y);
                reader.StorePoint(x, y);
            }
            count = 0;
        }
        bool InOrder() const
        {
            const double* xs = table->Graph().XData();
            return std::is_sorted(xs, xs + count, rv::XBefore);
        }
    } shared;
    // The layout the program writes its own files in: X in the first column, each Y followed by
    // its imaginary part where that is not 0, apart by its list separator, a tab or a blank.
    ValueTableReadOptions own = o;
    own.imaginary = true;
    own.header = false;
    own.xIncluded = true;
    own.xColumn = 1;
    own.tab = true;
    own.blank = true;
    const ValueTableReadOptions* active = &o;
    std::wstring_view line;
    bool tooLong = false;
    bool firstLine = true;
    int skipped = 0;
    int firstSkipped = 0;
    // What the first line skipped was written with where that is the other decimal separator.
    std::wstring skippedSlip;
    while (lines.Next(line, tooLong)) {
        if (firstLine) {
            firstLine = false;
            const std::size_t expected
                = std::min(lines.EstimatedLines(), static_cast<std::size_t>(kMaxTablePoints) + 1);
            if (expected > rv::kGrowStep) {
                reader.columns[0].ys.reserve(expected);
                reader.xs.reserve(expected);
            }
            // The program's own file is read as it was written whatever the options say for the
            // tables of other programs: its title line is no line of column titles, and its
            // separators are those its header names.
            if (fromFile && rv::StartsWithFileTitle(line)) {
                std::wstring_view name;
                ZahlFormatRec separators;
                if (!lines.Next(line, tooLong) || !lines.Next(line, tooLong))
                    break;
                const bool ownSeparators = rv::ReadSeparatorLine(line, separators);
                if (!lines.Next(name, tooLong))
                    break;
                reader.columns[0].graph.SetName(name.data());
                if (ownSeparators)
                    reader.SetFormat(separators);
                active = &own;
                reader.UseOptions(own);
                continue;
            }
            if (o.header) {
                reader.ReadHeaderLine(line);
                continue;
            }
            if (o.add && fromFile)
                reader.columns[0].graph.SetName(L"");
        }
        if (lines.TookPoint()) {
            const auto* table = static_cast<const rv::ValueTableLines*>(lines.Origin());
            const std::uint32_t row = lines.OriginLine();
            if (!shared.Extends(table, row, reader)) {
                shared.Store(reader);
                reader.StorePoint(lines.PointX(), lines.PointY());
            }
            const std::size_t taken = reader.xs.size() + shared.count;
            if (taken > static_cast<std::size_t>(kMaxTablePoints) || taken * reader.columns.size() > kMaxTableValues)
                break;
            continue;
        }
        if (!rv::StoresNothing(line, reader.Separator(), *active))
            shared.Store(reader);
        const bool read = reader.ReadDataLine(line);
        if (refusedLine_ == 0 && (!read || reader.MarkedBad()) && !rv::StoresNothing(line, reader.Separator(), *active)
            && (lines.Number() > 1 || reader.StartsWithNumber(line)
                || (o.refuseUnreadLines && !rv::IsColumnTitleLine(line)))) {
            refusedLine_ = lines.Number();
            refusedText_ = KLPStr(line.data(), static_cast<unsigned>(line.size()), KLPStr::ExactSize {});
            refusedSeparator_ = reader.SlipWritten();
            refusedNumberMeant_ = reader.SlipMeant();
        }
        if (!read) {
            if (reader.StartsWithNumber(line) && skipped++ == 0) {
                firstSkipped = lines.Number();
                skippedSlip = reader.SlipWritten().empty()
                    ? std::wstring()
                    : rv::SeparatorSlipText(reader.SlipWritten(), reader.SlipMeant());
            }
        } else if (reader.xs.size() > static_cast<std::size_t>(kMaxTablePoints)
            || reader.xs.size() * reader.columns.size() > kMaxTableValues) {
            break;
        }
        if (reader.columns.size() > kMaxTableGraphs)
            break;
    }
    if (shared.count > 0 && o.sort && !shared.InOrder())
        shared.Store(reader);
    const std::size_t points = reader.xs.size() + shared.count;
    const wchar_t* problem = nullptr;
    if (tooLong)
        problem = L"A line of the value table is too long";
    else if (points > static_cast<std::size_t>(kMaxTablePoints))
        problem = L"The value table holds more than 2,000,000 points";
    else if (reader.columns.size() > kMaxTableGraphs)
        problem = L"The value table holds more than 1,000 graphs";
    else if (points * reader.columns.size() > kMaxTableValues)
        problem = L"The value table holds too many values";
    if (shared.count == 0)
        reader.Finish();
    // A typed table loses no line: the user mends it or gives the table up.
    std::wstring refusal;
    if (problem == nullptr && o.refuseUnreadLines && refusedLine_ > 0) {
        refusal = L"Line " + std::to_wstring(refusedLine_) + L" of the value table could not be read";
        problem = refusal.c_str();
    }
    // A table written with the other decimal separator reads no point: that is said.
    std::wstring fewer;
    if (problem == nullptr && (reader.columns.empty() || points < 2)) {
        fewer = L"The value table holds fewer than 2 readable points";
        if (!refusedSeparator_.empty())
            fewer += L": " + rv::SeparatorSlipText(refusedSeparator_, refusedNumberMeant_);
        problem = fewer.c_str();
    }
    if (problem != nullptr) {
        lastError_ = problem;
        if (fromFile) {
            lastError_.Append(L": '");
            lastError_.Append(fileName);
            lastError_.Append(L"'");
        }
        return false;
    }
    if (skipped > 0) {
        // Rows lost from a table another program wrote must not pass unnoticed.
        const std::wstring notice = std::to_wstring(skipped) + (skipped == 1 ? L" line" : L" lines")
            + L" of the value table could not be read and " + (skipped == 1 ? L"was" : L"were")
            + L" skipped, the first of them line " + std::to_wstring(firstSkipped)
            + (skippedSlip.empty() ? std::wstring() : L": " + skippedSlip);
        readNotice_ = notice.c_str();
        wxLogWarning("%s", wxString(notice));
    }
    if (o.sort)
        rv::SortByX(reader.xs, reader.columns);

    const bool linked = o.link && reader.columns.size() == 1 && active->imaginary && fromFile;
    for (std::size_t k = 0; k < reader.columns.size(); ++k) {
        rv::Column& c = reader.columns[k];
        GraphDataObj& g = c.graph;
        if (shared.count > 0) {
            g.SharePoints(shared.table->Graph(), static_cast<int>(shared.count));
        } else {
            // The last graph takes the X array itself, the others a copy.
            std::vector<double> xs = k + 1 < reader.columns.size() ? reader.xs : std::move(reader.xs);
            g.AdoptPoints(std::move(xs), std::move(c.ys));
        }
        if (o.resetStyle) {
            g.Symbol = 0;
            g.Flags = GraphDataObj::kDefaultFlags;
            g.Style = GraphDataObj::kDefaultStyle;
        }
        if (linked) {
            g.Flags |= GraphDataObj::kFlagLinked;
            g.SetFileName(fileName);
        } else {
            g.Flags &= static_cast<std::uint16_t>(~GraphDataObj::kFlagLinked);
            g.SetFileName(L"");
        }
        if (o.add) {
            AppendGraph(std::move(g), 0);
            FetchCurrentGraph();
        } else if (GraphDataObj* target = list_->GetCurrent()) {
            target->MoveFrom(g);
        } else {
            working_.MoveFrom(g);
        }
    }
    return true;
}

std::shared_ptr<const rv::LineSource> GraphManagerObj::GetValueTableLines(
    bool tab, bool listSeparator, bool engineering) const
{
    const KLPStr separator = listSeparator ? GetSeparators().listSeparator : KLPStr(tab ? L"\t" : L" ");
    return std::make_shared<const rv::ValueTableLines>(
        *this, working_, separator, engineering ? rv::kEngineeringFormat : rv::kPlainFormat);
}
