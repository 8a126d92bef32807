#pragma once
// One row of the tags panel: the tag's name (editable once a rename began), the number of its
// apps and its colour spot, drawn light on the dark panel. Its object value is its tag.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QLabel;
class Tag;
class TagColorButton;

class TagsTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit TagsTableCellView(QWidget* parent = nullptr);

    QLineEdit* tagsNameLabel() const { return m_name; }
    QLabel* tagsCountLabel() const { return m_count; }
    TagColorButton* tagsColor() const { return m_color; }
    Tag* objectValue() const;
    void setObjectValue(Tag* tag);

    // Makes the name editable and gives it the focus with its text selected. Return or leaving
    // the field ends the rename; Esc cancels it.
    void beginEditingName();
    bool isEditingName() const { return !m_name->isReadOnly(); }

Q_SIGNALS:
    // The name's editing ended (Return or the focus left it).
    void nameEditingDidEnd(TagsTableCellView* cell);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopEditingName();

    QLineEdit* m_name;
    QString m_nameBeforeEditing;
    QLabel* m_count;
    TagColorButton* m_color;
    QPointer<QObject> m_tag;
};
