// Legacy bodies of pictures, plots and links built from their byte layouts,
// with the damaged forms each may take, and the two fixture documents made
// of them (one whole, one with every damaged record), which the legacy tests
// read and the fuzzer's corpus starts from.
#pragma once

#include "tests/support/LegacyBytes.h"

#include <utility>
#include <vector>

namespace legacy {

// Stored width and height, then a counted run of picture data.
inline LegacyBytes pictureBody(qint32 width, qint32 height, const QByteArray& data)
{
    return LegacyBytes().i32(width).i32(height).i32(data.size()).raw(data);
}

// One axis of a plot: maximum, minimum, variable (symbol-font bytes).
inline LegacyBytes axis(double maximum, double minimum, const QByteArray& variable)
{
    return LegacyBytes().f64(maximum).f64(minimum).str(variable);
}

// The axes, the 16-bit list count and the lists.
inline LegacyBytes plotBody(std::initializer_list<LegacyBytes> axes, int count,
                            std::initializer_list<LegacyBytes> lists)
{
    LegacyBytes b;
    for (const LegacyBytes& a : axes)
        b.add(a);
    b.i16(count);
    for (const LegacyBytes& l : lists)
        b.add(l);
    return b;
}

// Target and display text (Mac OS Roman bytes), then whether it is a web link.
inline LegacyBytes linkBody(const QByteArray& target, const QByteArray& display, bool web)
{
    return LegacyBytes().str(target).str(display).i8(web ? 1 : 0);
}

// Records that must each read as a missing marker, with reading going on
// after them.
inline std::vector<std::pair<const char*, LegacyBytes>> damagedFeatureRecords()
{
    const LegacyBytes xAxis = axis(5, -5, "x");
    return {
        {"picture of negative width", LegacyBytes().record("Pict", pictureBody(-4, 3, "abc"))},
        {"picture of negative height", LegacyBytes().record("Pict", pictureBody(4, -3, "abc"))},
        {"picture data of negative length",
         LegacyBytes().record("Pict", LegacyBytes().i32(4).i32(3).i32(-1))},
        {"picture data beyond its record",
         LegacyBytes().record("Pict", LegacyBytes().i32(4).i32(3).i32(1000).raw("abc"))},
        {"picture body cut short", LegacyBytes().record("Pict", LegacyBytes().i32(4))},
        {"plot with more lists than bytes",
         LegacyBytes().record("2Plt", plotBody({xAxis, axis(1, -1, "y")}, 30000, {}))},
        {"plot variable past its record",
         LegacyBytes().record("2Plt", LegacyBytes().f64(1).f64(0).i8(200).raw("xy"))},
        {"3-d plot with a 2-d body",
         LegacyBytes().record("3Plt", plotBody({xAxis, axis(1, -1, "y")}, 1, {list({chars(3, "x")})}))},
        {"plot list damaged inside",
         LegacyBytes().record(
             "2Plt", plotBody({xAxis, axis(1, -1, "y")}, 1, {LegacyBytes().i32(1).id("chBk").i32(2)}))},
        {"link text past its record",
         LegacyBytes().record("Link", LegacyBytes().str("http://a").i8(90).raw("x"))},
        {"link without its flag", LegacyBytes().record("Link", LegacyBytes().str("http://a").str("a"))},
    };
}

// Two links in running text, then a picture, a 2-d plot, a 3-d plot and an
// empty picture, each displayed on its own.
inline LegacyBytes featureDocument()
{
    LegacyBytes b;
    b.i32(1997).i16(0).i32(5);
    b.add(paragraph(
        3, 0,
        {chars(0, "See "), LegacyBytes().record("Link", linkBody("http://example.org/caf\x8e", "Home", true)),
         chars(0, " and "), LegacyBytes().record("Link", linkBody("notes/a.tvdc", "notes", false))}));
    b.add(paragraph(5, 0, {LegacyBytes().record("Pict", pictureBody(40, 30, QByteArray(16, '\x11')))}));
    b.add(paragraph(5, 0,
                    {LegacyBytes().record("2Plt", plotBody({axis(2.5, 0.1, "x"), axis(1.0 / 3, -1, "y")}, 1,
                                                           {list({chars(3, "sin x")})}))}));
    b.add(paragraph(
        5, 0,
        {LegacyBytes().record("3Plt", plotBody({axis(2, -2, "x"), axis(2, -2, "y"), axis(0, -8, "\xe2")}, 2,
                                               {list({chars(3, "x+y")}), list({})}))}));
    b.add(paragraph(5, 0, {LegacyBytes().record("Pict", pictureBody(40, 30, QByteArray()))}));
    return b;
}

// One text paragraph: each damaged record followed by the letter z.
inline LegacyBytes damagedFeatureDocument()
{
    LegacyBytes records;
    const auto damaged = damagedFeatureRecords();
    records.i32(qint64(damaged.size()) * 2);
    for (const auto& d : damaged)
        records.add(d.second).add(chars(0, "z"));
    LegacyBytes b;
    b.i32(1997).i16(0).i32(1).i16(3).i32(0).add(records);
    return b;
}

} // namespace legacy
