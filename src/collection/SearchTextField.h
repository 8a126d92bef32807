#pragma once
// Shows the typed search text above the grid, upper-cased, as plain text.
#include <QLineEdit>

class SearchTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchTextField(QWidget* parent = nullptr)
        : QLineEdit(parent)
    {
        setReadOnly(true);
        setFrame(false);
        setAlignment(Qt::AlignCenter);
        setFocusPolicy(Qt::NoFocus);
        setStyleSheet(QStringLiteral("background: transparent;"));
        setVisible(false);
    }

    // Shown only while there is text to show.
    void showText(const QString& text)
    {
        setText(text);
        setVisible(!text.isEmpty());
    }
};
