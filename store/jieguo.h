#pragma once
// The one outcome of every statement of the store.
#include <QString>

namespace store {

// What a statement came to. A read is done or failed: its rows, or that it found none, are
// data. A write that had to change a row and changed none wrote nothing, and says why.
enum class JieJu {
    Wan,        // done
    HangMeiLe,  // the row it was to change is gone
    // Another desk was first: the row is no longer as the write requires, or a key the write
    // gives is held by another row (a duplicate key; cuoWu keeps the driver's text then, which
    // is never shown to the user).
    BeiZhan,
    // The driver's text in cuoWu. A server that did not answer within the configured time (a
    // lock held elsewhere, a slow statement) changed nothing, and cuoWu says so in words.
    ShiBai,
};

struct JieGuo {
    JieJu jieJu = JieJu::ShiBai;
    QString cuoWu;
    bool wan() const { return jieJu == JieJu::Wan; }
};

}  // namespace store
