// What the user is told when an action fails: whatever an event handler
// throws ends at the delivery of its event, and the action it belonged to is
// reported once, in the user's words, in one box at a time. A widget whose
// paint threw is drawn as a plain marker from then on, so that a fault in a
// paint costs one message instead of one per repaint.
#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

class QEvent;
class QWidget;

class QFailureReport : public QObject {
    Q_OBJECT

public:
    // One failed action, as the user is told of it.
    struct Failure {
        // What failed ("Typing" could not be carried out.).
        QString what;
        // Whether the document is as it was before the action.
        bool unchanged = true;
        // The program's own words for the cause, shown as a detail line.
        QString detail;
        // The box's whole main text.
        QString text() const;
    };
    using Show = std::function<void(const Failure&)>;

    // The report of the running program.
    static QFailureReport& instance();

    // Runs one delivery of an event to its receiver. What it throws is noted
    // as the failure of the action the event belonged to; the event counts
    // as not handled, and the program goes on.
    bool deliver(QObject* receiver, QEvent* event, const std::function<bool()>& delivery);

    // Notes the failure of the action under way; `failure` is the exception
    // that ended it. The first note wins until the user has seen it: one
    // action that fails at several depths, or a fault met again while its
    // message is up, makes one message.
    void note(const QString& what, std::exception_ptr failure, bool unchanged = true);
    // The user's words for the action an event was part of.
    static QString describe(QObject* receiver, QEvent* event);
    // The program's own words for an exception: the detail line.
    static QString detailOf(std::exception_ptr failure);

    // Whether a message waits to be shown or is on the screen.
    bool isReporting() const { return pending_ || showing_; }
    // Replaces the box that shows a failure (tests); an empty function brings
    // the box back.
    void setShow(Show show) { show_ = std::move(show); }
    // From now on the widget is painted as a marker, and its own paint is not
    // asked for again.
    static void stopPainting(QWidget* widget);

private:
    void showPending();

    Failure failure_;
    bool pending_ = false;
    bool showing_ = false;
    Show show_;
};
