// Fills the named-character table once, on first use, and answers the three
// lookups. The table is fixed: letters, digits and '_' name themselves, the
// Greek letters and constants carry "kx" names, and the relation characters
// name their comparison operators.
#include "parsers/UnicodeDictionary.h"

#include <mutex>

std::atomic<UnicodeDictionary*> UnicodeDictionary::instance_(nullptr);

namespace {

std::mutex& creationMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

UnicodeDictionary* UnicodeDictionary::getInstance()
{
    // The parser asks for every character it reads: once made, the table is
    // found without a lock.
    if (UnicodeDictionary* made = instance_.load(std::memory_order_acquire))
        return made;
    std::lock_guard<std::mutex> guard(creationMutex());
    UnicodeDictionary* made = instance_.load(std::memory_order_relaxed);
    if (!made) {
        made = new UnicodeDictionary;
        instance_.store(made, std::memory_order_release);
    }
    return made;
}

void UnicodeDictionary::shutDown()
{
    std::lock_guard<std::mutex> guard(creationMutex());
    delete instance_.exchange(nullptr);
}

UnicodeDictionary::UnicodeDictionary()
{
    for (CharClass& cls : asciiClasses_)
        cls = Unknown;
    char one[2] = {0, 0};
    for (char c = 'A'; c <= 'Z'; ++c) {
        one[0] = c;
        addEntry(static_cast<unsigned short>(c), one, Letter);
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        one[0] = c;
        addEntry(static_cast<unsigned short>(c), one, Letter);
    }
    for (char c = '0'; c <= '9'; ++c) {
        one[0] = c;
        addEntry(static_cast<unsigned short>(c), one, Digit);
    }
    addEntry('<', "<", Relation);
    addEntry('=', "=", Relation);
    addEntry('>', ">", Relation);
    addEntry('_', "_", Letter);

    // Iota, omicron, final sigma and upsilon are left out: they are too easily
    // mistaken for Latin letters to stand for symbols of their own.
    static const struct {
        unsigned short code;
        const char* name;
    } named[] = {
        {0x03B1, "kxAlpha"},     {0x03B2, "kxBeta"},     {0x03B3, "kxGamma"},    {0x03B4, "kxDelta"},
        {0x03B5, "kxEpsilon"},   {0x03B6, "kxZeta"},     {0x03B7, "kxEta"},      {0x03B8, "kxTheta"},
        {0x03BA, "kxKappa"},     {0x03BB, "kxLambda"},   {0x03BC, "kxMu"},       {0x03BD, "kxNu"},
        {0x03BE, "kxXi"},        {0x03C0, "kxPi"},       {0x03C1, "kxRho"},      {0x03C3, "kxSigma"},
        {0x03C4, "kxTau"},       {0x03C6, "kxPhi"},      {0x03C7, "kxChi"},      {0x03C8, "kxPsi"},
        {0x03C9, "kxOmega"},     {0x0393, "kxCapGamma"}, {0x0394, "kxCapDelta"}, {0x0398, "kxCapTheta"},
        {0x039B, "kxCapLambda"}, {0x039E, "kxCapXi"},    {0x03A0, "kxCapPi"},    {0x03A3, "kxCapSigma"},
        {0x03A6, "kxCapPhi"},    {0x03A8, "kxCapPsi"},   {0x03A9, "kxCapOmega"}, {0x221E, "kxInfinity"},
        {0x212F, "kxE"},         {0x2148, "kxI"},
    };
    for (const auto& n : named)
        addEntry(n.code, n.name, NamedSymbol);
    addEntry(0x2264, "<=", Relation);
    addEntry(0x2265, ">=", Relation);
}

void UnicodeDictionary::addEntry(unsigned short c, const char* name, CharClass cls)
{
    names_[c] = name;
    classes_[c] = cls;
    if (c < 128)
        asciiClasses_[c] = cls;
    characters_[name] = c;
}

bool UnicodeDictionary::containsName(const std::string& name) const
{
    return characters_.find(name) != characters_.end();
}

unsigned short UnicodeDictionary::translateName(const std::string& name) const
{
    auto it = characters_.find(name);
    return it == characters_.end() ? 0 : it->second;
}

std::string UnicodeDictionary::translateCharacter(unsigned short c) const
{
    auto it = names_.find(c);
    return it == names_.end() ? std::string() : it->second;
}

UnicodeDictionary::CharClass UnicodeDictionary::getClass(unsigned short c) const
{
    if (c < 128)
        return asciiClasses_[c];
    auto it = classes_.find(c);
    return it == classes_.end() ? Unknown : it->second;
}
