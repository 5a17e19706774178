#include "document/worksheetrecords.h"

#include <utility>

int HistoryArr::SetCount(int n)
{
    count_ = n < 0 ? 0 : (n > kMaxItems ? kMaxItems : n);
    return count_;
}

const wchar_t* HistoryArr::GetItem(int i) const { return i >= 0 && i < count_ ? items_[i].GetData() : nullptr; }

void HistoryArr::SetItem(int i, const wchar_t* text)
{
    if (i < 0 || i >= kMaxItems)
        return;
    items_[i].Assign(text != nullptr ? text : L"");
    if (i >= count_)
        count_ = i + 1;
}

bool HistoryArr::operator==(const HistoryArr& other) const
{
    if (count_ != other.count_)
        return false;
    for (int i = 0; i < count_; ++i)
        if (!(items_[i] == other.items_[i]))
            return false;
    return true;
}

void PictureObj::SetData(std::vector<std::uint8_t> bytes)
{
    Data = std::move(bytes);
    Size = static_cast<std::uint32_t>(Data.size());
}

bool PictureObj::operator==(const PictureObj& other) const
{
    return Type == other.Type && Size == other.Size && Data == other.Data && WinXPos == other.WinXPos
        && WinYPos == other.WinYPos && WinHeight == other.WinHeight && WinWidth == other.WinWidth;
}

namespace {

bool SameTexts(const KLStrListObj& a, const KLStrListObj& b)
{
    KLStrListObj x = a;
    KLStrListObj y = b;
    if (x.GetLastIndex() != y.GetLastIndex())
        return false;
    if (!x.MoveFirst())
        return true;
    y.MoveFirst();
    do {
        if (!(*x.GetCurrent() == *y.GetCurrent()))
            return false;
        y.MoveNext();
    } while (x.MoveNext());
    return true;
}

} // namespace

bool SolveTemplateBase::operator==(const SolveTemplateBase& other) const
{
    return ErgStr == other.ErgStr && KeepStr == other.KeepStr && KeeptogetherStr == other.KeeptogetherStr
        && SameTexts(ParamList, other.ParamList) && Mode == other.Mode && Range == other.Range
        && Append == other.Append;
}

bool AuflVorlageStruct::operator==(const AuflVorlageStruct& other) const
{
    return SolveTemplateBase::operator==(other) && Name == other.Name;
}

void ApproximationData::Reset() { *this = ApproximationData(); }

bool ApproximationData::operator==(const ApproximationData& other) const
{
    for (int i = 0; i < 3; ++i)
        if (!(XStr[i] == other.XStr[i]) || !(YStr[i] == other.YStr[i]))
            return false;
    return ErgStr == other.ErgStr && ParamStr == other.ParamStr && Mode == other.Mode && CurGraph == other.CurGraph
        && NumPts == other.NumPts;
}
