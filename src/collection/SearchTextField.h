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
    }
};
