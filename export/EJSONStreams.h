// The two passes of the web export as writers of the HTML writer protocol.
// The first writes no text: it starts one upload per displayed equation
// and per picture. The second writes the article, referring to what was
// uploaded by the ids the service gave. Both number pictures in the order
// they are written and make the same picture calls, so picture n of the
// article is upload n of the first pass.
#pragma once

#include "export/EHTMLStream.h"

class EJSONTask;

class EJSONFirstStream : public EHTMLStream {
public:
    explicit EJSONFirstStream(EJSONTask* task) : task_(task) {}

    void writePreamble() override {}
    void endDocument() override { finishSpecialModes(); }
    void writeDisplayed(const EParagraph* p) override;
    void writeHTMLSection(const QString& html) override;
    void writePicture(const QPixmap& picture, int width) override;

    // Raw HTML sections met; the export asks before publishing any.
    int htmlSectionCount() const { return htmlSections_; }

protected:
    void lineDone() override { text_.clear(); }

private:
    EJSONTask* task_;
    int counter_ = 0;
    int htmlSections_ = 0;
};

class EJSONSecondStream : public EHTMLStream {
public:
    explicit EJSONSecondStream(EJSONTask* task) : task_(task) {}

    void writePreamble() override;
    void endDocument() override;
    void writeDisplayed(const EParagraph* p) override;
    void writeHTMLSection(const QString& html) override;
    void writePicture(const QPixmap& picture, int width) override;

    // The article written so far (UTF-8).
    const QByteArray& article() const { return text(); }

private:
    EJSONTask* task_;
    int counter_ = 0;
};
