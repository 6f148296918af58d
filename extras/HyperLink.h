#pragma once

#include <QColor>
#include <QCursor>
#include <QLabel>
#include <QString>

#include <cstdint>
#include <optional>

// A text label that is a link: drawn in link colours and underlined, a hand
// pointer over it, its target as tooltip; a click, or the space bar while it
// has the focus, opens the target (a web page, a "mailto:" address or a
// file) with the desktop's opener.
class CHyperLink : public QLabel
{
    Q_OBJECT

public:
    // Style flags; the numbers are the ones the game's dialogs use.
    static constexpr std::int32_t LinkUnderline = 1;
    static constexpr std::int32_t LinkHoverColour = 2;
    static constexpr std::int32_t LinkFitToText = 4;
    static constexpr std::int32_t LinkOpenOnPress = 8;
    static constexpr std::int32_t LinkFocusOnClick = 16;
    static constexpr std::int32_t LinkNoHandCursor = 32;
    static constexpr std::int32_t LinkNoActiveColour = 64;
    static constexpr std::int32_t DefaultStyle = LinkUnderline | LinkFitToText | LinkFocusOnClick;

    struct Colours
    {
        QColor link;
        QColor active;
        QColor visited;
        // An invalid colour stands for the desktop's highlight colour.
        QColor hover;
    };

    // Binds the link to its label text: with no target set, the text is the
    // target; the font gets its underline and the label fits the text.
    explicit CHyperLink(const QString& text, QWidget* parent = nullptr,
                        std::int32_t style = DefaultStyle);

    void SetTarget(const QString& target);
    QString GetTarget() const { return target; }
    // Removes `remove`, then adds `add`; false (and no change) when the two
    // share a flag.
    bool ChangeStyle(std::int32_t remove, std::int32_t add, bool redraw = true);
    std::int32_t GetLinkStyle() const { return style; }
    void MarkVisited(bool visited);
    bool IsVisited() const { return visited; }

    // Replaces the shown text and fits the label to it.
    void SetText(const QString& text);
    // Resizes the label to its text, keeping its alignment within the old
    // rectangle; only with LinkFitToText.
    void FitToText();
    // Opens the target; on success the link counts as visited, on failure the
    // reason is shown.
    void OpenTarget();

    // The colour the text is drawn in now.
    QColor CurrentColour() const;

    static void SetLinkColours(QColor link, QColor active, QColor visited, QColor hover);
    static Colours GetLinkColours();
    // With no cursor, the desktop's pointing hand.
    static void SetHandCursor(std::optional<QCursor> cursor = std::nullopt);
    static std::optional<QCursor> GetHandCursor();

    // Opens `target` and returns the result in the numbers the game's error
    // texts are keyed by: above 32 is success.
    static int LaunchTarget(const QString& target);
    // The message for a failed launch, as shown to the user.
    static QString LaunchErrorText(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void LoadHandCursor();
    static void ShowLaunchError(int code);
    void ApplyUnderline();
    void UpdateColour();
    void SetOver(bool over);

    bool active = false;
    bool over = false;
    bool visited = false;
    std::int32_t style;
    QString target;
};
