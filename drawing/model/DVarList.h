// The named variables of a drawing: the names that its labels and plots use,
// each with its variable. A name gets its variable the first time it is
// asked for; marks say which names are still in use, and only those are
// stored and shown.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class DDrawingEnvironment;
class DShapeMap;
class DVariable;
class DrawingInStream;
class DrawingOutStream;
template <class T>
class DSet;

class DVarRecord {
public:
    DVarRecord() = default;
    DVarRecord(DDrawingEnvironment* drawing, const QString& name, double value);
    // Takes the variable over.
    DVarRecord(const QString& name, DVariable* variable) : name_(name), variable_(variable) {}
    ~DVarRecord();
    DVarRecord(const DVarRecord&) = delete;
    DVarRecord& operator=(const DVarRecord&) = delete;

    const QString& getName() const { return name_; }
    DVariable* getVariable() const { return variable_; }
    void writeTo(DrawingOutStream* out) const;
    void readFrom(DrawingInStream* in);
    void mark() { marked_ = true; }
    void unmark() { marked_ = false; }
    bool isMarked() const { return marked_; }
    // A failed read frees the variable with the stream's own table.
    void forgetVariable() { variable_ = nullptr; }

private:
    QString name_;
    DVariable* variable_ = nullptr; // owned
    bool marked_ = true;
};

class DVarList {
public:
    explicit DVarList(DDrawingEnvironment* drawing) : drawing_(drawing) {}
    ~DVarList();
    DVarList(const DVarList&) = delete;
    DVarList& operator=(const DVarList&) = delete;

    // The variable of the name, marked; a new unfixed one of value 1 when the
    // name is new. Never null.
    DVariable* findEntry(const QString& name);
    void unmarkAll();
    DSet<DVariable*>* getMarkedVariables() const;
    DSet<DVarRecord*>* getMarkedRecords() const;
    int getCount() const { return int(records_.size()); }
    DVarRecord* getRecord(int i) const { return records_[size_t(i)].get(); }
    void writeTo(DrawingOutStream* out) const;
    void readFrom(DrawingInStream* in);
    // Copies of the marked records with their values and flags, made through
    // the copy's map so that label math follows them (copying a drawing).
    void copyFrom(const DVarList& other, DShapeMap* map);
    // After damage: lets go of the variables a reader made (its teardown frees
    // them); variables that parsing label math made while reading stay owned
    // here and go with the list.
    void forgetVariables(DrawingInStream* reader);

private:
    std::vector<std::unique_ptr<DVarRecord>> records_; // creation order
    DDrawingEnvironment* drawing_;                     // not owned
};
