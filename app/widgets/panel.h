#pragma once
// Small widgets the table is built from. They only show things; the views
// decide what they show.
#include <QLabel>
#include <QWidget>

// A label of plain text, with the role its panel's style sheet picks it by.
QLabel* plainLabel(const QString& text, QWidget* parent, const char* role = nullptr);

// A captioned, coloured panel that reports clicks (the bet areas, banners,
// title panels and bars of the table).
class Panel : public QLabel {
    Q_OBJECT
public:
    explicit Panel(const QString& caption = {}, QWidget* parent = nullptr);
    void setColours(const QColor& background, const QColor& text);
    QColor background() const { return m_background; }
    QColor textColour() const { return m_text; }
    void setFontPixels(int px, bool bold = true);
    // A CSS border such as "2px solid #b89b5e"; empty for none.
    void setBorder(const QString& border);

Q_SIGNALS:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void applyStyle();
    QColor m_background = Qt::transparent;
    QColor m_text = Qt::white;
    QString m_border;
    int m_borderWidth = 0;
    QColor m_borderColour;
    int m_fontPx = 14;
    bool m_bold = true;
};
