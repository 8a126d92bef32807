#pragma once
// The app editor's tags field: a token field drawn as a rounded area in the editor's
// token-area colour, with its text kept 5 points inside.
#include "platform/controls/TokenField.h"

class TagsTokenField : public platform::TokenField {
    Q_OBJECT
public:
    explicit TagsTokenField(QWidget* parent = nullptr);

    void setAreaColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_area;
};
