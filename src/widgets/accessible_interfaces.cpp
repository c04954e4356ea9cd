/*
 * Installs a factory that Qt asks for an accessible interface for each object. Windows whose class
 * derives directly from QWidget get a QAccessibleWidget with the Window role. A QComboBox with a
 * non-empty accessible name gets NamedList, which reports that name, a spoken value, the popup and
 * the line edit as children, and actions that open the popup. Every other object gets null and is
 * left to Qt.
 */
#include "widgets/accessible_interfaces.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace AccessibleInterfaces {

namespace {

class NamedList : public QAccessibleWidget
{
  public:
    explicit NamedList(QComboBox *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            // The factory only builds this interface when the accessible name is non-empty, so the
            // name never falls back to the item's text.
            return list()->accessibleName();
        case QAccessible::Value: {
            // An editable list reports what is typed, even when it matches no item.
            if (list()->isEditable())
                return list()->lineEdit()->text();
            const QString spoken = list()->currentData(Qt::AccessibleTextRole).toString();
            // An item without AccessibleTextRole text, or with an empty one, reads its displayed
            // text instead.
            return spoken.isEmpty() ? list()->currentText() : spoken;
        }
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // The open list, then the text box of a list one may type into, as in Qt's own.
    int childCount() const override { return list()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(list()->view());
        if (index == 1 && list()->isEditable())
            return QAccessible::queryAccessibleInterface(list()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == list()->view())
            return 0;
        // Returns -1 for any other object, including the line edit of a list that is not editable.
        return list()->isEditable() && child->object() == list()->lineEdit() ? 1 : -1;
    }

    QStringList actionNames() const override
    {
        // The show-menu and press names come first, followed by those of the base class.
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Asked for the most derived class first, then for each class up the chain.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Only the call naming the object's own class gets an answer; calls for its base classes
    // return null, so an object passed over here falls through to Qt's own interface.
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // Dialogs and other windows keep the interfaces Qt gives them.
    if (widget->isWindow() && object->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Window);
    auto *list = qobject_cast<QComboBox *>(widget);
    // A list without an accessible name keeps Qt's own interface.
    if (list && !list->accessibleName().isEmpty())
        return new NamedList(list);
    return nullptr;
}

} // namespace

void install()
{
    QAccessible::installFactory(factory);
}

} // namespace AccessibleInterfaces
