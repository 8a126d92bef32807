#pragma once
// The name of the current category above the grid; read-only until a category is created or
// given a new name.
#include <QLineEdit>

class CategoryLabelTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit CategoryLabelTextField(QWidget* parent = nullptr)
        : QLineEdit(parent)
    {
        setReadOnly(true);
        setFrame(false);
        setAlignment(Qt::AlignCenter);
        setStyleSheet(QStringLiteral("background: transparent;"));
    }
};
