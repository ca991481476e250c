// Modes and style groups: every paragraph frame opens a group in text, math or
// verbatim mode. Inside a group, a run of one style stays in one style group:
// in math \mathrm, \mathit, \mathbf and \mathtt, in running text \textit,
// \textbf, \texttt and inline math "$...$", which math characters and
// structures open. A style group is closed before the enclosing group closes,
// so braces always balance.
#include "export/ETeXStream.h"

#include "document/ERefSource.h"
#include "document/ETextComp.h"

#include <QTextStream>

namespace {

char const* styleOpening(bool math, short style)
{
    if (math) {
        switch (style) {
        case 0: return "\\mathrm{";
        case 1: return "\\mathit{";
        case 2: return "\\mathbf{";
        case 4: return "\\mathtt{";
        default: return nullptr;
        }
    }
    switch (style) {
    case 1: return "\\textit{";
    case 2: return "\\textbf{";
    case 3: return "$";
    case 4: return "\\texttt{";
    default: return nullptr;
    }
}

constexpr short kMathStyle = 3;

QHash<ushort, QByteArray> const& characterTable()
{
    static const QHash<ushort, QByteArray> table = [] {
        QHash<ushort, QByteArray> t;
        char const* greek[] = {"alpha", "beta", "gamma", "delta",    "epsilon", "zeta", "eta",
                               "theta", "iota", "kappa", "lambda",   "mu",      "nu",   "xi",
                               "o",     "pi",   "rho",   "varsigma", "sigma",   "tau",  "upsilon",
                               "phi",   "chi",  "psi",   "omega"};
        for (int i = 0; i < 25; ++i)
            t.insert(ushort(0x03B1 + i), QByteArray("\\") + greek[i] + " ");
        t.insert(0x03BF, "o");
        struct {
            ushort code;
            char const* form;
        } named[] = {
            {0x0393, "\\Gamma "},
            {0x0394, "\\Delta "},
            {0x0398, "\\Theta "},
            {0x039B, "\\Lambda "},
            {0x039E, "\\Xi "},
            {0x03A0, "\\Pi "},
            {0x03A3, "\\Sigma "},
            {0x03A6, "\\Phi "},
            {0x03A8, "\\Psi "},
            {0x03A9, "\\Omega "},
            {0x2260, "\\neq "},
            {0x2264, "\\leq "},
            {0x2265, "\\geq "},
            {0x2245, "\\cong "},
            {0x226A, "\\ll "},
            {0x226B, "\\gg "},
            {0x2200, "\\forall "},
            {0x2203, "\\exists "},
            {0x2227, "\\wedge "},
            {0x2228, "\\vee "},
            {0x00AC, "\\neg "},
            {0x2261, "\\equiv "},
            {0x2208, "\\in "},
            {0x2286, "\\subseteq "},
            {0x2229, "\\cap "},
            {0x222A, "\\cup "},
            {0x2026, "\\ldots "},
            {0x22EE, "\\vdots "},
            {0x22EF, "\\cdots "},
            {0x22F1, "\\ddots "},
            {0x2190, "\\leftarrow "},
            {0x2192, "\\rightarrow "},
            {0x21D0, "\\Leftarrow "},
            {0x21D2, "\\Rightarrow "},
            {0x2194, "\\leftrightarrow "},
            {0x21D4, "\\Leftrightarrow "},
            {0x2295, "\\oplus "},
            {0x2297, "\\otimes "},
            {0x2202, "\\partial "},
            {0x2207, "\\nabla "},
            {0x2206, "\\Delta "},
            {0x221D, "\\propto "},
            {0x2205, "\\emptyset "},
            {0x221E, "\\infty "},
            {0x00B1, "\\pm "},
            {0x00B7, "\\cdot "},
            {0x00D7, "\\times "},
            {0x00F7, "\\div "},
            {0x2032, "'"},
            {0x2033, "''"},
            {'{', "\\{"},
            {'}', "\\}"},
            {'%', "\\%"},
            {'&', "\\&"},
            {'#', "\\#"},
            {'_', "\\_"},
            {'$', "\\$"},
            {'\\', "\\backslash "},
            {'^', "\\hat{}"},
            {'~', "\\sim "},
            {0x2102, "\\mathbb{C}"},
            {0x2115, "\\mathbb{N}"},
            {0x211A, "\\mathbb{Q}"},
            {0x211D, "\\mathbb{R}"},
            {0x2124, "\\mathbb{Z}"},
            {0x00A0, "~"},
            {'\t', "\\quad "},
        };
        for (auto const& n : named)
            t.insert(n.code, QByteArray(n.form));
        return t;
    }();
    return table;
}

// Running text: the ten characters LaTeX gives a meaning, the ones the
// default font encoding prints as something else (< > |), and white space.
QHash<ushort, QByteArray> const& textTable()
{
    static const QHash<ushort, QByteArray> table = [] {
        QHash<ushort, QByteArray> t;
        struct {
            ushort code;
            char const* form;
        } named[] = {
            {'#', "\\#"},
            {'$', "\\$"},
            {'%', "\\%"},
            {'&', "\\&"},
            {'_', "\\_"},
            {'{', "\\{"},
            {'}', "\\}"},
            {'~', "\\textasciitilde{}"},
            {'^', "\\textasciicircum{}"},
            {'\\', "\\textbackslash{}"},
            {'<', "\\textless{}"},
            {'>', "\\textgreater{}"},
            {'|', "\\textbar{}"},
            {'\t', "\\quad "},
            {0x00A0, "~"},
        };
        for (auto const& n : named)
            t.insert(n.code, QByteArray(n.form));
        return t;
    }();
    return table;
}

} // namespace

ETeXStream::ETeXStream(QTextStream* target, const QString& baseName, const QString& folder)
    : target_(target), baseName_(baseName), folder_(folder)
{}

ETeXStream::~ETeXStream()
{
    flush();
}

void ETeXStream::flush()
{
    if (!target_ || text_.isEmpty())
        return;
    *target_ << QString::fromUtf8(text_);
    target_->flush();
    text_.clear();
}

QByteArray ETeXStream::characterForm(QChar c)
{
    auto found = characterTable().constFind(c.unicode());
    if (found != characterTable().constEnd())
        return *found;
    // Math mode takes no text characters beyond ASCII; a box sets them as text.
    if (c.unicode() > 127)
        return "\\mbox{" + QString(c).toUtf8() + "}";
    return QString(c).toUtf8();
}

QByteArray ETeXStream::textCharacterForm(QChar c)
{
    auto found = textTable().constFind(c.unicode());
    if (found != textTable().constEnd())
        return *found;
    // Symbols that exist only in math (Greek, relations, arrows) are set as
    // inline math of their own.
    auto math = characterTable().constFind(c.unicode());
    if (math != characterTable().constEnd() && math->startsWith('\\'))
        return "$" + math->trimmed() + "$";
    return QString(c).toUtf8();
}

bool ETeXStream::isRelation(QChar c)
{
    switch (c.unicode()) {
    case '=':
    case '<':
    case '>':
    case 0x2260:
    case 0x2264:
    case 0x2265:
    case 0x2245:
    case 0x2261:
    case 0x226A:
    case 0x226B: return true;
    default: return false;
    }
}

bool ETeXStream::getBraceFlag()
{
    bool flag = braceFlag_;
    braceFlag_ = false;
    return flag;
}

bool ETeXStream::getDelimitFlag()
{
    bool flag = delimitFlag_;
    delimitFlag_ = false;
    return flag;
}

ETeXStream::Mode ETeXStream::currentMode() const
{
    if (groups_.empty())
        return kMath;
    const Group& top = groups_.back();
    if (top.mode == kText && top.openStyle == kMathStyle)
        return kMath;
    return top.mode;
}

void ETeXStream::startGroup(bool braces)
{
    if (braces)
        text_.append('{');
    pushMode(currentMode());
}

void ETeXStream::endGroup(bool braces)
{
    popMode();
    if (braces)
        text_.append('}');
}

void ETeXStream::popMode()
{
    closeStyle();
    if (!groups_.empty())
        groups_.pop_back();
}

void ETeXStream::closeStyle()
{
    if (groups_.empty() || groups_.back().openStyle < 0)
        return;
    Group& top = groups_.back();
    text_.append(top.mode == kText && top.openStyle == kMathStyle ? '$' : '}');
    top.openStyle = -1;
}

void ETeXStream::switchStyle(short style)
{
    if (groups_.empty() || groups_.back().mode == kVerbatim)
        return;
    Group& top = groups_.back();
    char const* opening = styleOpening(top.mode == kMath, style);
    short wanted = opening ? style : short(-1);
    if (top.openStyle == wanted)
        return;
    closeStyle();
    if (opening) {
        text_.append(opening);
        top.openStyle = wanted;
    }
}

void ETeXStream::writeCharacterIn(QChar c, short style, bool delimit)
{
    switchStyle(style);
    switch (currentMode()) {
    case kVerbatim:
        // Verbatim shows a tab as one space; spaces keep the code's columns.
        if (c.unicode() == '\t')
            text_.append("    ");
        else
            text_.append(QString(c).toUtf8());
        return;
    case kText: text_.append(textCharacterForm(c)); return;
    case kMath: break;
    }
    if (c.unicode() == ' ' && style != kMathStyle) {
        // Spaces inside \mathrm and its kin would vanish in math mode.
        text_.append("\\ ");
        return;
    }
    bool relation = delimit && isRelation(c);
    if (relation)
        text_.append(" & ");
    const QByteArray form = characterForm(c);
    // The blackboard letters of the number sets come from the AMS fonts.
    if (form.startsWith("\\mathbb"))
        usePackage("amssymb");
    text_.append(form);
    if (relation)
        text_.append(" & ");
}

void ETeXStream::writeComponent(QChar c, short style)
{
    writeCharacterIn(c, style, false);
}

void ETeXStream::writeComponent(ETextComp* c, bool delimit)
{
    if (c->isCharacter()) {
        writeCharacterIn(c->getCharacter(), c->getStyle(), delimit);
        return;
    }
    // A structure takes its own style's group: math constructs (style 3)
    // open inline math in running text and close \mathrm and its kin in math.
    switchStyle(c->getStyle());
    c->exportToTeX(this);
}

void ETeXStream::writeQString(QString const& s)
{
    for (QChar c : s)
        writeComponent(c, 0);
}

void ETeXStream::writePreamble(bool wantsPageNumbers, long firstPageNumber)
{
    writeString("\\documentclass{article}\n"
                "\\usepackage[utf8]{inputenc}\n"
                "\\usepackage{amsmath}\n"
                "\\usepackage{amssymb}\n"
                "\\usepackage{multicol}\n"
                // Sub-items are numbered and referred to as "1.2", the way the
                // editor labels them; second-level bullets are dashes.
                "\\renewcommand{\\theenumii}{\\arabic{enumii}}\n"
                "\\renewcommand{\\labelenumii}{\\theenumi.\\theenumii.}\n"
                "\\makeatletter\\renewcommand{\\p@enumii}{\\theenumi.}\\makeatother\n"
                "\\renewcommand{\\labelitemii}{-}\n");
    writeString(wantsPageNumbers ? "\\pagestyle{plain}\n" : "\\pagestyle{empty}\n");
    writeString("\\begin{document}\n\\setcounter{page}{");
    text_.append(QByteArray::number(qlonglong(firstPageNumber)));
    writeString("}\n");
}

void ETeXStream::endDocument()
{
    while (!groups_.empty())
        popMode();
    endLists();
    writeString("\\end{document}\n");
    flush();
}

void ETeXStream::writeLabel(ERefSource* label)
{
    if (label)
        label->exportToTeX(this);
}

void ETeXStream::startTitle()
{
    endLists();
    writeString("\\begin{center}\\LARGE ");
    pushMode(kText);
}

void ETeXStream::endTitle()
{
    popMode();
    writeString("\n\\end{center}\n");
}

void ETeXStream::startSection(ERefSource*)
{
    endLists();
    writeString("\\section{");
    pushMode(kText);
}

void ETeXStream::endSection(ERefSource* label)
{
    popMode();
    writeString("}");
    writeLabel(label);
    writeEndline();
}

void ETeXStream::startSubsection()
{
    endLists();
    writeString("\\subsection*{");
    pushMode(kText);
}

void ETeXStream::endSubsection()
{
    popMode();
    writeString("}\n");
}

void ETeXStream::startParagraph(bool indent)
{
    endLists();
    writeString(indent ? "\\par\n" : "\\par\n\\noindent ");
    pushMode(kText);
}

void ETeXStream::endParagraph()
{
    popMode();
    writeEndline();
}

void ETeXStream::openList(ListKind kind)
{
    writeString(kind == kEnumerate ? "\\begin{enumerate}\n" : "\\begin{itemize}\n");
    lists_.push_back(kind);
}

void ETeXStream::closeList()
{
    writeString(lists_.back() == kEnumerate ? "\\end{enumerate}\n" : "\\end{itemize}\n");
    lists_.pop_back();
}

void ETeXStream::endLists()
{
    while (!lists_.empty())
        closeList();
}

// The editor numbers items by counters that every paragraph other than a list
// item or a displayed equation resets; the environments follow the same
// rule, so LaTeX's numbers agree with the labels on screen. A second-level
// item with no first-level item above it hangs from an unlabelled one.
void ETeXStream::startItem(int level, ListKind kind)
{
    if (level == 0) {
        while (lists_.size() > 1)
            closeList();
        if (!lists_.empty() && lists_.back() != kind)
            closeList();
        if (lists_.empty())
            openList(kind);
    } else {
        if (kind == kItemize && !lists_.empty() && lists_.front() == kEnumerate)
            endLists();
        if (lists_.empty()) {
            openList(kind);
            writeString("\\item[]\n");
        }
        if (lists_.size() > 1 && lists_.back() != kind)
            closeList();
        if (lists_.size() == 1)
            openList(kind);
    }
    writeString("\\item ");
}

void ETeXStream::startEnumerated(ERefSource* label)
{
    startItem(0, kEnumerate);
    writeLabel(label);
    pushMode(kText);
}

void ETeXStream::startSubenumerated(ERefSource* label)
{
    startItem(1, kEnumerate);
    writeLabel(label);
    pushMode(kText);
}

void ETeXStream::startItemized()
{
    startItem(0, kItemize);
    pushMode(kText);
}

void ETeXStream::startSubitemized()
{
    startItem(1, kItemize);
    pushMode(kText);
}

void ETeXStream::endItem()
{
    popMode();
    writeEndline();
}

void ETeXStream::startDisplayed()
{
    writeString("\\[ ");
    pushMode(kMath);
}

void ETeXStream::endDisplayed()
{
    popMode();
    writeString(" \\]\n");
}

void ETeXStream::startEquation(ERefSource* label)
{
    endLists();
    writeString("\\begin{equation}");
    writeLabel(label);
    pushMode(kMath);
}

void ETeXStream::endEquation(ERefSource*)
{
    popMode();
    writeString("\n\\end{equation}\n");
}

void ETeXStream::startEquationArray()
{
    writeString("\\begin{eqnarray*} ");
    pushMode(kMath);
}

void ETeXStream::endEquationArray()
{
    popMode();
    writeString("\\end{eqnarray*}\n");
}

void ETeXStream::startVerbatim()
{
    endLists();
    writeString("\\begin{verbatim}\n");
    pushMode(kVerbatim);
}

void ETeXStream::endVerbatim()
{
    popMode();
    writeString("\n\\end{verbatim}\n");
}

std::string ETeXStream::labelKey(const ERefSource* label)
{
    auto found = keys_.constFind(label);
    if (found != keys_.constEnd())
        return *found;
    const ESectionCode code = label->getSectionCode();
    QByteArray base = QByteArray::number(code.section);
    if (code.equation > 0)
        base += "." + QByteArray::number(code.equation);
    QByteArray key = base;
    for (int n = 2; usedKeys_.contains(key); ++n)
        key = base + "-" + QByteArray::number(n);
    usedKeys_.insert(key);
    std::string result = key.toStdString();
    keys_.insert(label, result);
    return result;
}

void ETeXStream::writeReference(ERefSource* label, bool orphan)
{
    if (orphan) {
        writeQString(label->getLabelText());
        return;
    }
    writeString("\\ref{");
    writeString(labelKey(label));
    writeString("}");
}
