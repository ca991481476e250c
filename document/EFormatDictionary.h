// The singleton that holds the eleven paragraph formats, indexed by kind. It is
// built on first use and deleted at program exit; the kind numbers stored in
// files are turned back into formats here.
#pragma once

#include "document/EParFormat.h"

class EFormatDictionary {
public:
    static EFormatDictionary* getInstance();
    static void shutdown();

    // A kind outside 0..10, negative values included, gives the Text format.
    const EParFormat* getFormat(int kind) const;

private:
    EFormatDictionary();
    ~EFormatDictionary();

    const EParFormat* formats_[EParFormat::kKindCount] = {};
    static EFormatDictionary* instance_;
};
