#pragma once
// The name of the current category above the grid; read-only until a category is created or
// given a new name. While it is editable, Return or moving the focus elsewhere in the window
// ends the edit (`textDidEndEditing`) and Esc asks to abandon it (`cancelOperation`); the
// window's controller decides what follows. Leaving the window (another window or a popup
// takes the focus) does not end the edit: the person comes back to it.
// While read-only, a click (pressed and released without dragging) asks for the category
// selector of the label's own window; it never starts editing.
// Its alpha value (`alphaValue`) is carried by its text colours (platform::TextAlpha).
#include "platform/window/TextAlpha.h"

#include <QLineEdit>

class CategoryLabelTextField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double alphaValue READ alphaValue WRITE setAlphaValue)
public:
    explicit CategoryLabelTextField(QWidget* parent = nullptr);
    double alphaValue() const { return m_alpha.value(); }
    void setAlphaValue(double alpha) { m_alpha.setValue(alpha); }
    // As wide as its text (with room to type), so the category icon sits right beside it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool canOpenCategorySelector() const { return m_canOpenCategorySelector; }

Q_SIGNALS:
    // The edit ended: Return or Enter, or the focus moved to another widget of the window.
    void textDidEndEditing();
    // Esc: the edit is to be abandoned. The field stays editable until its controller says.
    void cancelOperation();
    // A click on the read-only label: the category selector is to open.
    void openCategorySelectorRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_canOpenCategorySelector = false;
    platform::TextAlpha m_alpha{*this};
};
