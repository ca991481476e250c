// Style groups: characters of the text, bold and code styles inside math are
// wrapped in \mathrm, \mathbf and \mathtt groups that stay open over a run of
// one style and are closed before the enclosing group closes.
#include "export/ETeXStream.h"

#include <QHash>

namespace {

char const* styleOpening(short style)
{
    switch (style) {
    case 0: return "\\mathrm{";
    case 2: return "\\mathbf{";
    case 4: return "\\mathtt{";
    default: return nullptr;
    }
}

QHash<ushort, QByteArray> const& characterTable()
{
    static const QHash<ushort, QByteArray> table = [] {
        QHash<ushort, QByteArray> t;
        char const* greek[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
                               "iota", "kappa", "lambda", "mu", "nu", "xi", "o", "pi", "rho",
                               "varsigma", "sigma", "tau", "upsilon", "phi", "chi", "psi", "omega"};
        for (int i = 0; i < 25; ++i)
            t.insert(ushort(0x03B1 + i), QByteArray("\\") + greek[i] + " ");
        t.insert(0x03BF, "o");
        struct { ushort code; char const* form; } named[] = {
            {0x0393, "\\Gamma "}, {0x0394, "\\Delta "}, {0x0398, "\\Theta "}, {0x039B, "\\Lambda "},
            {0x039E, "\\Xi "}, {0x03A0, "\\Pi "}, {0x03A3, "\\Sigma "}, {0x03A6, "\\Phi "},
            {0x03A8, "\\Psi "}, {0x03A9, "\\Omega "}, {0x2260, "\\neq "}, {0x2264, "\\leq "},
            {0x2265, "\\geq "}, {0x2245, "\\cong "}, {0x226A, "\\ll "}, {0x226B, "\\gg "},
            {0x2200, "\\forall "}, {0x2203, "\\exists "}, {0x2227, "\\wedge "}, {0x2228, "\\vee "},
            {0x00AC, "\\neg "}, {0x2261, "\\equiv "}, {0x2208, "\\in "}, {0x2286, "\\subseteq "},
            {0x2229, "\\cap "}, {0x222A, "\\cup "}, {0x2026, "\\ldots "}, {0x22EE, "\\vdots "},
            {0x22EF, "\\cdots "}, {0x22F1, "\\ddots "}, {0x2190, "\\leftarrow "},
            {0x2192, "\\rightarrow "}, {0x21D0, "\\Leftarrow "}, {0x21D2, "\\Rightarrow "},
            {0x2194, "\\leftrightarrow "}, {0x21D4, "\\Leftrightarrow "}, {0x2295, "\\oplus "},
            {0x2297, "\\otimes "}, {0x2202, "\\partial "}, {0x2207, "\\nabla "}, {0x2206, "\\Delta "},
            {0x221D, "\\propto "}, {0x2205, "\\emptyset "}, {0x221E, "\\infty "}, {0x00B1, "\\pm "},
            {0x00B7, "\\cdot "}, {0x00D7, "\\times "}, {0x00F7, "\\div "}, {0x2032, "'"},
            {0x2033, "''"}, {'{', "\\{"}, {'}', "\\}"}, {'%', "\\%"}, {'&', "\\&"}, {'#', "\\#"},
            {'_', "\\_"}, {'$', "\\$"}, {'\\', "\\backslash "}, {'^', "\\hat{}"}, {'~', "\\sim "},
            {0x2102, "\\mathbb{C}"}, {0x2115, "\\mathbb{N}"}, {0x211A, "\\mathbb{Q}"},
            {0x211D, "\\mathbb{R}"}, {0x2124, "\\mathbb{Z}"}, {0x00A0, "~"}, {'\t', "\\quad "},
        };
        for (auto const& n : named)
            t.insert(n.code, QByteArray(n.form));
        return t;
    }();
    return table;
}

}

QByteArray ETeXStream::characterForm(QChar c)
{
    auto found = characterTable().constFind(c.unicode());
    if (found != characterTable().constEnd())
        return *found;
    return QString(c).toUtf8();
}

bool ETeXStream::isRelation(QChar c)
{
    switch (c.unicode()) {
    case '=': case '<': case '>': case 0x2260: case 0x2264: case 0x2265: case 0x2245: case 0x2261:
    case 0x226A: case 0x226B:
        return true;
    default:
        return false;
    }
}

bool ETeXStream::takeBraceFlag()
{
    bool flag = braceFlag_;
    braceFlag_ = false;
    return flag;
}

bool ETeXStream::takeDelimitFlag()
{
    bool flag = delimitFlag_;
    delimitFlag_ = false;
    return flag;
}

void ETeXStream::startGroup(bool braces)
{
    if (braces)
        text_.append('{');
    groups_.push_back(Group{-1, takeDelimitFlag()});
}

void ETeXStream::closeStyle()
{
    if (!groups_.empty() && groups_.back().openStyle >= 0) {
        text_.append('}');
        groups_.back().openStyle = -1;
    }
}

void ETeXStream::endGroup(bool braces)
{
    closeStyle();
    if (!groups_.empty())
        groups_.pop_back();
    if (braces)
        text_.append('}');
}

void ETeXStream::writeComponent(QChar c, short style)
{
    char const* opening = styleOpening(style);
    short wanted = opening ? style : short(-1);
    if (!groups_.empty() && groups_.back().openStyle != wanted) {
        closeStyle();
        if (opening) {
            text_.append(opening);
            groups_.back().openStyle = wanted;
        }
    }
    bool delimit = !groups_.empty() && groups_.back().delimit && isRelation(c);
    if (delimit)
        text_.append(" & ");
    text_.append(characterForm(c));
    if (delimit)
        text_.append(" & ");
}

void ETeXStream::writeQString(QString const& s)
{
    for (QChar c : s)
        writeComponent(c, 0);
}
