// Ties the window's menu and toolbar actions to command ids and to the view's
// current selection: an action is enabled exactly when the selection responds
// to its id, and a triggered action posts the command the selection returns.
#pragma once

#include <QObject>
#include <QPair>
#include <QVector>
#include <boost/shared_ptr.hpp>

class QAction;
class QSignalMapper;
class TView;
class ESelection;

class EActionRegistry : public QObject {
    Q_OBJECT

public:
    // Commands go to the view; the registry and its signal mapper are
    // children of the parent object (the view's widget).
    EActionRegistry(TView* view, QObject* parent);
    ~EActionRegistry() override;

    void registerAction(QAction* action, int commandId);
    // Enables every registered action from the current selection.
    void activate();
    void setSelection(const boost::shared_ptr<ESelection>& selection);

    int actionCount() const { return actions_.size(); }
    QAction* actionFor(int commandId) const;

public slots:
    void actionTriggered(int commandId);

private:
    QVector<QPair<int, QAction*>> actions_;
    QSignalMapper* mapper_;
    TView* view_;
    boost::shared_ptr<ESelection> selection_;
};
