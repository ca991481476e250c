// Named variables: look-up by exact name, marks, and the stored form, which
// holds only the marked records.
#include "drawing/model/DVarList.h"

#include "document/TLegacyInStream.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"
#include "mathmodel/DVariable.h"

// Maps names to variables, with one record owning each variable and a mark telling whether the
// name is in use. Look-ups mark what they find or create, so clearing the marks and asking again
// for the names in use leaves stale records unmarked. Storing and copying then skip those, though
// they stay in the list.
DVarRecord::DVarRecord(DDrawingEnvironment* drawing, const QString& name, double value)
    : name_(name), variable_(new DVariable(value, false))
{
    variable_->registerIn(drawing);
}

DVarRecord::~DVarRecord()
{
    delete variable_;
}

void DVarRecord::writeTo(DrawingOutStream* out) const
{
    out->getStream()->writeQString(name_);
    out->writeVariable(variable_);
}

// The mark keeps its initial true, which fits a stored form made of marked records.
void DVarRecord::readFrom(DrawingInStream* in)
{
    // Legacy names are in the symbol font, as all drawing math is.
    name_ = in->isLegacy() ? in->getLegacyStream()->readQString(true) : in->getStream()->readQString();
    variable_ = in->readVariable();
    in->claimVariable(variable_);
}

DVarList::~DVarList() = default;

// Records are held by pointer, so variables returned earlier stay valid when the vector grows. A
// new record starts out marked.
DVariable* DVarList::findEntry(const QString& name)
{
    for (auto& record : records_) {
        if (record->getName() == name) {
            record->mark();
            return record->getVariable();
        }
    }
    records_.push_back(std::make_unique<DVarRecord>(drawing_, name, 1.0));
    return records_.back()->getVariable();
}

void DVarList::unmarkAll()
{
    for (auto& record : records_)
        record->unmark();
}

DSet<DVariable*>* DVarList::getMarkedVariables() const
{
    auto* set = new DSet<DVariable*>();
    for (const auto& record : records_)
        if (record->isMarked())
            set->append(record->getVariable());
    return set;
}

DSet<DVarRecord*>* DVarList::getMarkedRecords() const
{
    auto* set = new DSet<DVarRecord*>();
    for (const auto& record : records_)
        if (record->isMarked())
            set->append(record.get());
    return set;
}

// The count comes before the records, so the marks are counted in a pass of their own; both loops
// must use the same test.
void DVarList::writeTo(DrawingOutStream* out) const
{
    int marked = 0;
    for (const auto& record : records_)
        marked += record->isMarked() ? 1 : 0;
    out->getStream()->writeInt(marked);
    for (const auto& record : records_)
        if (record->isMarked())
            record->writeTo(out);
}

void DVarList::readFrom(DrawingInStream* in)
{
    // Each record takes at least a string count and a variable index; the
    // legacy count is 16 bits and its strings and indices are shorter.
    const int count = in->isLegacy() ? in->readShort() : in->readInt();
    if (count < 1)
        return;
    // The product is taken in 64 bits because a damaged count could overflow an int: 600,000,000 *
    // 8 is 4,800,000,000. A plausible count of 100 needs at least 800 bytes, or 300 in the legacy
    // form.
    if (qint64(count) * (in->isLegacy() ? 3 : 8) > in->bytesLeft())
        DrawingInStream::damaged();
    for (int i = 0; i < count; ++i) {
        // The record joins the list before it is read, so forgetVariables can reach its variable
        // if the read stops partway.
        records_.push_back(std::make_unique<DVarRecord>());
        records_.back()->readFrom(in);
    }
}

void DVarList::copyFrom(const DVarList& other, DShapeMap* map)
{
    for (const auto& record : other.records_) {
        if (!record->isMarked())
            continue;
        DVariable* copy = map->cloneVariable(record->getVariable());
        // The copy belongs to this list's drawing, not to the one it was cloned from, and the new
        // record takes it over.
        copy->registerIn(drawing_);
        records_.push_back(std::make_unique<DVarRecord>(record->getName(), copy));
    }
}

// Must run before the list is destroyed, as each record deletes the variable it still holds.
void DVarList::forgetVariables(DrawingInStream* reader)
{
    for (auto& record : records_)
        if (reader->hasRead(record->getVariable()))
            record->forgetVariable();
}
