/*
 * Keeps the represented objects in m_objects and rebuilds one QLabel per object whenever the list,
 * the selected token or the palette changes, then places the labels and the typing line with
 * arrange(). heightForWidth and sizeHint use the same arrange(), so the height the field asks for
 * matches the rows it actually lays out. Typed text goes from the line's textEdited either
 * straight to tokenizePendingText (on a comma) or to the timer that calls updateCompletions. A
 * single eventFilter serves the line, the completion popup and every token label, telling them
 * apart by identity and by the "tokenIndex" property. Token clicks, double clicks and focus-out do
 * their work through queued calls, which run after the current event has finished.
 */
#include "platform/controls/TokenField.h"

#include "platform/core/Timer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStringListModel>

namespace platform {

TokenField::TokenField(QWidget* parent)
    : QFrame(parent)
    , m_line(new QLineEdit(this))
    , m_completer(new QCompleter(this))
    , m_completions(new QStringListModel(this))
    , m_completionTimer(new Timer(this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width makes layouts ask heightForWidth, so rows that wrap get the height they
    // need instead of the one from sizeHint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_line->setFrame(false);
    // changeEvent replaces this style sheet with one that also sets the text colour.
    m_line->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_line->setObjectName(QStringLiteral("tokenFieldLine"));
    m_completer->setModel(m_completions);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Unfiltered mode shows the delegate's list exactly as returned, so the delegate alone decides
    // what matches.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(m_line);
    // Return inside the list is consumed by popupEventFilter, so in practice this runs on a click:
    // the clicked completion becomes a token at once.
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        m_line->setText(text);
        tokenizePendingText();
    });
    // Walking the list shows the chosen completion in the line; back above the first, the
    // typed text returns.
    connect(m_completer, qOverload<const QString&>(&QCompleter::highlighted), this, [this](const QString& text) {
        // An invalid current index means the highlight moved above the first row.
        const bool chosen = m_completer->popup()->currentIndex().isValid();
        m_line->setText(chosen ? text : m_typed);
    });
    // Watched after the completer's own filter, so Return is ours first.
    m_completer->popup()->installEventFilter(this);
    // The line's filter handles Return, Backspace/Delete on an empty line, and focus in and out.
    m_line->installEventFilter(this);
    connect(m_line, &QLineEdit::textEdited, this, &TokenField::lineTextEdited);
    connect(m_completionTimer, &Timer::timeout, this, &TokenField::updateCompletions);
    // Focusing the field puts the focus in the line.
    setFocusProxy(m_line);
}

TokenField::~TokenField() = default;

void TokenField::setObjectValue(const QVariantList& objects)
{
    m_objects = objects;
    m_line->clear();
    // Old indices no longer match the new list, so the selection is cleared.
    m_selectedToken = -1;
    rebuildTokens();
}

void TokenField::setEditable(bool on)
{
    m_editable = on;
    m_line->setReadOnly(!on);
}

void TokenField::tokenizePendingText()
{
    const QString typed = m_line->text();
    // Stopping the timer keeps a pending lookup from reopening the list for text that is already
    // consumed.
    m_completionTimer->stop();
    if (m_completer->popup()->isVisible())
        m_completer->popup()->hide();
    // Clearing m_typed stops the highlighted handler from restoring old text.
    m_typed.clear();
    m_line->clear();
    // The line is cleared before this check, so without a delegate, or while not editable, the
    // typed text is dropped.
    if (!m_delegate || !m_editable || typed.isEmpty())
        return;
    QVariantList proposed;
    // "a,,b" yields parts "a" and "b"; the empty part is skipped. Parts are not trimmed, so "a, b"
    // passes " b".
    for (const QString& part : typed.split(QLatin1Char(','))) {
        if (part.isEmpty())
            continue;
        const QVariant object = m_delegate->representedObjectForEditingString(this, part);
        if (object.isValid())
            proposed << object;
    }
    if (proposed.isEmpty())
        return;
    // Whatever the delegate returns is appended at the end, which is why the current count is
    // passed as the index.
    const QVariantList added = m_delegate->shouldAddObjects(this, proposed, int(m_objects.size()));
    m_objects += added;
    rebuildTokens();
}

void TokenField::removeTokenAt(int index)
{
    if (!m_editable || index < 0 || index >= m_objects.size())
        return;
    m_objects.removeAt(index);
    // Removing shifts later indices, so no selection is kept.
    m_selectedToken = -1;
    rebuildTokens();
}

void TokenField::editTokenAt(int index)
{
    if (!m_delegate || !m_editable || index < 0 || index >= m_objects.size())
        return;
    // The editing string is fetched before removal. It then replaces any text already in the line.
    const QString text = m_delegate->editingStringForRepresentedObject(this, m_objects.at(index));
    m_objects.removeAt(index);
    m_selectedToken = -1;
    rebuildTokens();
    m_line->setText(text);
    m_line->setFocus(Qt::OtherFocusReason);
}

void TokenField::updateCompletions()
{
    // Refreshed here so that moving back above the first completion restores this text.
    m_typed = m_line->text();
    const auto found = m_delegate ? m_delegate->completionsForSubstring(this, m_typed) : std::nullopt;
    m_completions->setStringList(found.value_or(QStringList()));
    // Without focus the list stays hidden, so a timer that fires after the focus has left does not
    // open it.
    if (!found || found->isEmpty() || !m_line->hasFocus()) {
        m_completer->popup()->hide();
        return;
    }
    // The list opens below the line, as wide as the field, with nothing chosen: Return takes
    // the typed text until the person picks a completion.
    const QPoint fieldOrigin = m_line->mapFrom(this, QPoint(0, 0));
    m_completer->complete(QRect(fieldOrigin.x(), 0, width(), m_line->height()));
    // With no current row, Return in the list takes the typed text.
    m_completer->popup()->setCurrentIndex(QModelIndex());
}

QAbstractItemView* TokenField::completionList() const
{
    return m_completer->popup();
}

void TokenField::lineTextEdited(const QString& text)
{
    m_editing = true;
    m_typed = text;
    // Any comma, including one in pasted text, tokenizes the whole line. Pasting "a,b" gives two
    // tokens, because the part after the last comma is taken too.
    if (text.contains(QLatin1Char(','))) {
        tokenizePendingText();
        return;
    }
    m_completionTimer->start(m_completionDelay);
}

void TokenField::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Tokens take the field's text colour (a new theme, a palette set by the owner).
    if (event->type() != QEvent::PaletteChange)
        return;
    // HexArgb keeps the alpha. The labels bake the colour into their own sheets, so they are
    // rebuilt.
    m_line->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                              .arg(palette().color(QPalette::Text).name(QColor::HexArgb)));
    rebuildTokens();
}

void TokenField::rebuildTokens()
{
    // Labels are recreated each time, so every tokenIndex matches its position in m_objects.
    qDeleteAll(m_tokenViews);
    m_tokenViews.clear();
    for (int index = 0; index < m_objects.size(); ++index) {
        const QString text = m_delegate ? m_delegate->displayStringForRepresentedObject(this, m_objects.at(index))
                                        : m_objects.at(index).toString();
        auto* token = new QLabel(this);
        // Plain text keeps markup in a display string from being rendered.
        token->setTextFormat(Qt::PlainText);
        token->setText(text);
        token->setProperty("tokenIndex", index);
        token->setFocusPolicy(Qt::ClickFocus);
        const bool selected = index == m_selectedToken;
        // The text colour is named: a style sheet does not take the field's palette over.
        token->setStyleSheet(selected ? QStringLiteral("QLabel { background: palette(highlight); color: palette(highlighted-text); "
                                                       "border-radius: 2px; padding: 1px 5px; }")
                                      : QStringLiteral("QLabel { background: rgba(128,128,128,90); color: %1; border-radius: 2px; "
                                                       "padding: 1px 5px; }")
                                            .arg(palette().color(QPalette::WindowText).name(QColor::HexArgb)));
        token->installEventFilter(this);
        // The full text and natural width are stored before any eliding, so applyArrangement can
        // elide and restore from them on every resize.
        token->setProperty("fullText", text);
        token->setProperty("naturalWidth", token->sizeHint().width());
        token->show();
        m_tokenViews << token;
    }
    applyArrangement();
    updateGeometry();
    Q_EMIT arrangementChanged();
}

TokenField::Arrangement TokenField::arrange(int width) const
{
    Arrangement result;
    // qMax keeps inner at least 1 on very narrow widths.
    const int inner = qMax(1, width - 2 * margin);
    const int right = margin + inner;
    int rowHeight = m_line->sizeHint().height();
    for (QWidget* token : m_tokenViews)
        rowHeight = qMax(rowHeight, token->sizeHint().height());
    int x = margin;
    int y = margin;
    auto place = [&](int itemWidth, int itemHeight) {
        // Wrapping only when not at a row's start lets an item wider than the row sit alone on it
        // instead of wrapping again and again.
        if (x > margin && x + itemWidth > right) {
            x = margin;
            y += rowHeight + spacing;
        }
        // Items are centred in the row: with rowHeight 24 and itemHeight 20, y is offset by 2.
        const QRect frame(x, y + (rowHeight - itemHeight) / 2, itemWidth, itemHeight);
        x += itemWidth + spacing;
        return frame;
    };
    for (QWidget* token : m_tokenViews) {
        const int natural = token->property("naturalWidth").toInt();
        // Width is min(natural, 240, inner): at field width 200, inner is 190, so a token 300 wide
        // gets 190.
        result.tokens << place(qMin(natural, qMin(maximumTokenWidth, inner)), token->sizeHint().height());
    }
    const int lineHeight = m_line->sizeHint().height();
    const int lineWidth = qMin(minimumLineWidth, inner);
    // The line needs at most 96 to fit. At width 300 (right 295) with x at 230, 230+96 > 295, so
    // it moves to a new row and is then stretched to the right edge.
    QRect line = place(lineWidth, lineHeight);
    line.setRight(right - 1); // the rest of its row
    result.line = line;
    // One row of height 24 gives 5+24+5 = 34.
    result.height = y + rowHeight + margin;
    return result;
}

void TokenField::applyArrangement()
{
    const Arrangement arrangement = arrange(width());
    for (int index = 0; index < m_tokenViews.size(); ++index) {
        auto* token = qobject_cast<QLabel*>(m_tokenViews.at(index));
        // value() gives an empty rect if no frame exists for the index.
        const QRect frame = arrangement.tokens.value(index);
        token->setGeometry(frame);
        // A token too long for its room shows the start of its text; the whole is its tip.
        const QString full = token->property("fullText").toString();
        const int natural = token->property("naturalWidth").toInt();
        if (frame.width() < natural) {
            // The label's padding is natural minus the text's advance. With natural 150, text 140
            // and frame 120, the text gets 110.
            const int textRoom = frame.width() - (natural - token->fontMetrics().horizontalAdvance(full));
            token->setText(token->fontMetrics().elidedText(full, Qt::ElideRight, qMax(0, textRoom)));
            token->setToolTip(full);
        } else if (token->text() != full) {
            token->setText(full);
            token->setToolTip(QString());
        }
    }
    m_line->setGeometry(arrangement.line);
}

void TokenField::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    applyArrangement();
}

int TokenField::heightForWidth(int width) const
{
    return arrange(width).height;
}

QSize TokenField::sizeHint() const
{
    // The width is never below 96 + 2×5 = 106.
    const int width = qMax(this->width(), minimumLineWidth + 2 * margin);
    return QSize(width, heightForWidth(width));
}

QSize TokenField::minimumSizeHint() const
{
    // The minimum is one row holding just the line.
    return QSize(minimumLineWidth + 2 * margin, m_line->sizeHint().height() + 2 * margin);
}

bool TokenField::focusIsInside(QWidget* widget) const
{
    // Tokens and the line are children, so walking the parents finds them.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    // The completion list is checked on its own, so moving into it does not end the editing.
    return widget && m_completer->popup() && (widget == m_completer->popup() || m_completer->popup()->isAncestorOf(widget));
}

bool TokenField::popupEventFilter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Keys other than Return and Enter go on to the completer.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Return takes what the line shows: the chosen completion, else the text as typed.
    m_completer->popup()->hide();
    // With an empty line, Return only closes the list, and it is still consumed.
    if (!m_line->text().isEmpty())
        tokenizePendingText();
    return true;
}

bool TokenField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_completer->popup())
        return popupEventFilter(event);
    if (watched == m_line) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // While the list is visible, Return is left to popupEventFilter. With an empty line it
            // passes on.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_line->text().isEmpty()
                && !(m_completer->popup() && m_completer->popup()->isVisible())) {
                tokenizePendingText();
                return true;
            }
            const bool erase = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
            // With no token selected, Delete removes nothing but is still consumed.
            if (erase && m_line->text().isEmpty() && !m_objects.isEmpty()) {
                // A clicked token goes first; else Backspace takes the last one.
                m_editing = true;
                if (m_selectedToken >= 0)
                    removeTokenAt(m_selectedToken);
                else if (key->key() == Qt::Key_Backspace)
                    removeTokenAt(int(m_objects.size()) - 1);
                return true;
            }
            m_selectedToken = -1;
        } else if (event->type() == QEvent::FocusIn) {
            m_editing = true;
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the field (not for one of its tokens or the completion list) ends the editing.
            QMetaObject::invokeMethod(this, [this] {
                if (!m_editing || focusIsInside(QApplication::focusWidget()))
                    return;
                m_editing = false;
                tokenizePendingText();
                Q_EMIT editingDidEnd();
            }, Qt::QueuedConnection);
        }
        return false;
    }
    // Only token labels carry tokenIndex; any other watched object passes through.
    const int index = watched->property("tokenIndex").isValid() ? watched->property("tokenIndex").toInt() : -1;
    if (index < 0)
        return false;
    if (event->type() == QEvent::MouseButtonPress && m_editable) {
        m_editing = true;
        m_selectedToken = index;
        // Queued so the label handling this press is not deleted by rebuildTokens while its event
        // is still being delivered. Focus returns to the line so Backspace and Delete reach its
        // filter.
        QMetaObject::invokeMethod(this, [this] { rebuildTokens(); m_line->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The index is captured now. editTokenAt itself rejects the call when the field is not
        // editable.
        QMetaObject::invokeMethod(this, [this, index] { editTokenAt(index); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}

} // namespace platform
