#pragma once
// A field of tokens followed by a line for typing. Tokens flow in rows, wrapping onto further
// rows as needed (the field asks for the height its rows take); each shows its whole text up to
// a sensible width, longer ones elided, and the typing line keeps a usable width, moving onto a
// row of its own when the last row has too little room. Each token stands for a represented object
// (any QVariant) that the delegate makes from typed text; text becomes a token at a comma, at
// Return or when the focus leaves the field. Backspace in an empty line deletes the last token,
// Delete or Backspace a clicked token; a double click turns a token back into text. Completions
// come from the delegate after a delay once typing pauses and show in a list as wide as the
// field; Up and Down walk the list, showing the chosen completion in the line, and Return takes
// what the line shows (the typed text unless a completion was chosen). `editingDidEnd` tells that the focus
// left the field (pending text already turned into a token). Without a delegate, or while not
// editable, nothing can be typed or deleted.
#include <QFrame>
#include <QPointer>
#include <QVariant>
#include <optional>

class QAbstractItemView;
class QCompleter;
class QLineEdit;
class QStringListModel;

namespace platform {

class Timer;
class TokenField;

class TokenFieldDelegate {
public:
    virtual ~TokenFieldDelegate() = default;
    // The object for typed text (the text as typed, untrimmed).
    virtual QVariant representedObjectForEditingString(TokenField* field, const QString& text) = 0;
    // The objects to insert among `objects` proposed at `index`.
    virtual QVariantList shouldAddObjects(TokenField* field, const QVariantList& objects, int index) = 0;
    virtual QString displayStringForRepresentedObject(TokenField* field, const QVariant& object) = 0;
    // The text to edit when the token turns back into text.
    virtual QString editingStringForRepresentedObject(TokenField* field, const QVariant& object) = 0;
    // None: no completions.
    virtual std::optional<QStringList> completionsForSubstring(TokenField* field, const QString& substring) = 0;
};

class TokenField : public QFrame {
    Q_OBJECT
public:
    explicit TokenField(QWidget* parent = nullptr);
    ~TokenField() override;

    void setDelegate(TokenFieldDelegate* delegate) { m_delegate = delegate; }
    QVariantList objectValue() const { return m_objects; }
    // Replaces every token (no delegate call) and clears the typed text.
    void setObjectValue(const QVariantList& objects);
    void setCompletionDelay(double seconds) { m_completionDelay = seconds; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool on);

    QLineEdit* lineEdit() const { return m_line; }
    // Turns the typed text into tokens, as a comma would.
    void tokenizePendingText();
    // Removes the token at `index` (from the field only).
    void removeTokenAt(int index);
    // The token at `index` becomes text to edit.
    void editTokenAt(int index);
    // Asks the delegate for completions of the typed text now and offers them.
    void updateCompletions();
    // The user is typing or has touched the tokens since the focus came in.
    bool isEditing() const { return m_editing; }
    // The completion list (shown while completions are offered).
    QAbstractItemView* completionList() const;
    // The token widgets, in order.
    QList<QWidget*> tokenViews() const { return m_tokenViews; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr int margin = 5;
    static constexpr int spacing = 4;
    // A token longer than this (or than the field) is elided; the line is never narrower
    // than `minimumLineWidth` (or the field).
    static constexpr int maximumTokenWidth = 240;
    static constexpr int minimumLineWidth = 96;

Q_SIGNALS:
    void editingDidEnd();
    // The tokens changed: the height the field asks for may have changed with them.
    void arrangementChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Arrangement {
        QList<QRect> tokens;
        QRect line;
        int height = 0;
    };
    Arrangement arrange(int width) const;
    void applyArrangement();
    bool popupEventFilter(QEvent* event);
    void rebuildTokens();
    void lineTextEdited(const QString& text);
    bool focusIsInside(QWidget* widget) const;

    TokenFieldDelegate* m_delegate = nullptr;
    QVariantList m_objects;
    QList<QWidget*> m_tokenViews;
    int m_selectedToken = -1;
    QLineEdit* m_line;
    QString m_typed; // the line's text as typed, before a completion was chosen
    QCompleter* m_completer;
    QStringListModel* m_completions;
    Timer* m_completionTimer;
    double m_completionDelay = 0.5;
    bool m_editable = true;
    bool m_editing = false;
};

} // namespace platform
