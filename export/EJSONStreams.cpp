// A displayed paragraph is an equation upload only when it parses and is
// not a lone picture, plot or drawing; otherwise both passes write it in the
// shared displayed form, so its pictures are uploaded and referred to in
// step.
#include "export/EJSONStreams.h"

#include "document/EParagraph.h"
#include "export/EJSONTask.h"
#include "mathmodel/JSONMaker.h"
#include "parsers/PMathParser.h"

namespace {

// True only for exactly one component with one of these four tags; two pictures side by side give
// size 2 and go on to the parser.
bool isStandaloneParagraph(const EParagraph* p)
{
    const auto& components = p->getElements();
    if (components.size() != 1)
        return false;
    const TTypeDescriptor tag = components.front()->variety();
    return tag == TTypeDescriptor("EPic") || tag == TTypeDescriptor("EP2d") || tag == TTypeDescriptor("EP3d")
           || tag == TTypeDescriptor("Draw");
}

} // namespace

void EJSONFirstStream::writeDisplayed(const EParagraph* p)
{
    // An empty paragraph is not parsed either and falls through to the shared form.
    if (!isStandaloneParagraph(p) && !p->getElements().empty()) {
        PMathParser parser(const_cast<EParagraph*>(p), true);
        ScriptNode* tree = parser.doParse();
        if (tree && !parser.hasErrors()) {
            // The paragraph's address is the key by which the second pass finds the id, so
            // paragraphs must stay in place between the passes.
            task_->equationWritePending(p, JSONMaker::toJSON(tree, false));
            parser.sweep();
            return;
        }
        parser.sweep();
    }
    // No equation is registered for p on this path, so getEquationId(p) later gives an empty
    // string and the second pass takes the shared form too.
    writeSharedDisplayed(p);
}

void EJSONFirstStream::writeHTMLSection(const QString&)
{
    finishSpecialModes();
    ++htmlSections_;
}

void EJSONFirstStream::writePicture(const QPixmap& picture, int)
{
    // Counted up before use, so the first picture is number 1, as in the second pass.
    task_->imageWritePending(++counter_, picture);
}

void EJSONSecondStream::writePreamble()
{
    writeString("<article>\n");
}

void EJSONSecondStream::endDocument()
{
    finishSpecialModes();
    writeString("</article>\n");
}

void EJSONSecondStream::writeDisplayed(const EParagraph* p)
{
    const QString id = task_->getEquationId(p);
    if (id.isEmpty()) {
        writeSharedDisplayed(p);
        return;
    }
    beginStartTag(gParText);
    writeAttribute("class", "kxEqn");
    writeAttribute("data-equationID", id);
    finishTag();
    writeEndTag(gParText);
}

void EJSONSecondStream::writeHTMLSection(const QString& html)
{
    finishSpecialModes();
    writeString(html.toUtf8().constData());
    writeEndline();
}

void EJSONSecondStream::writePicture(const QPixmap&, int)
{
    beginEmptyTag(gImageText);
    // A picture call made in only one of the passes would shift every later number and refer to
    // the wrong upload.
    writeAttribute("src",
                   task_->getServerURL() + QStringLiteral("/api/images/") + task_->getImageId(++counter_));
    finishTag();
}
