/*
 * Checks ImageCanvas pixel for pixel against a QPainter reference image, and checks what the
 * canvas reports beyond its pixels. Ellipses must equal QPainter's with a square-capped, mitred
 * pen, including where they are clipped at the edges. Text must land on an opaque box in the brush
 * colour. TakeDirtyRegion must cover what a line touched and empty itself once taken. Resize must
 * keep the old picture. IndexedColours must turn an RGB image into a palette of at most 256
 * colours in order of first appearance.
 */
#include "canvas/ImageCanvas.h"
#include "canvas/IndexedColours.h"

#include <QPainter>
#include <QtTest>

// The window's picture: what the experiment draws must land there exactly,
// and the canvas must know what changed.
class ImageCanvasTest : public QObject {
    Q_OBJECT

private:
    // The reference pen for the comparison; since the images must match exactly, the canvas's pen
    // has to draw with these square caps and mitre joins too.
    static QPen referencePen(QColor colour, int width)
    {
        QPen pen(colour);
        pen.setWidth(width);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

private slots:
    // Some rows put the dot partly off the 100 by 80 canvas, at x = -1 and at 99,79, so that
    // clipping must match QPainter as well.
    void smallEllipsesMatchThePainterPixelForPixel_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("penWidth");
        QTest::newRow("plot dot") << QRect(50, 40, 2, 2) << 2;
        QTest::newRow("plot dot on the left edge") << QRect(-1, 30, 2, 2) << 2;
        QTest::newRow("plot dot past the bottom right") << QRect(99, 79, 2, 2) << 2;
        QTest::newRow("larger") << QRect(10, 10, 12, 7) << 2;
        QTest::newRow("thin pen") << QRect(30, 30, 5, 5) << 1;
        QTest::newRow("too big to stamp") << QRect(20, 20, 40, 30) << 2;
    }

    void smallEllipsesMatchThePainterPixelForPixel()
    {
        QFETCH(QRect, rect);
        QFETCH(int, penWidth);
        const QColor pen(0, 0, 255);
        ImageCanvas canvas(QSize(100, 80), Qt::white, QFont());
        canvas.SetPenWidth(penWidth);
        canvas.SetPenColour({0, 0, 255});
        canvas.SetBrushColour(White);
        // Twice, at two places: the second is copied from the first's picture.
        canvas.Ellipse(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
        // The same shape moved by 7 and 3, matching rect.translated(7, 3) in the reference below.
        canvas.Ellipse(rect.left() + 7, rect.top() + 3, rect.right() + 8, rect.bottom() + 4);

        // The reference is painted straight onto a white RGB32 image, with the same pen and a
        // white brush.
        QImage expected(100, 80, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.setPen(referencePen(pen, penWidth));
            painter.setBrush(Qt::white);
            painter.drawEllipse(rect);
            painter.drawEllipse(rect.translated(7, 3));
        }
        QCOMPARE(canvas.Image(), expected);
    }

    // After a white FillRect, the text must still come out in black ink somewhere in its box.
    void clearingLeavesTheBrushForText()
    {
        ImageCanvas canvas(QSize(200, 50), Qt::gray, QFont());
        canvas.SetBrushColour(White);
        canvas.FillRect(0, 0, 200, 50);
        canvas.TextOut(10, 10, "NOT CONTROLLING");
        const QImage& image = canvas.Image();
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        bool anyInk = false;
        // Scans the text's width from TextWidth and 15 rows down from y = 10.
        for (int x = 10; x < 10 + canvas.TextWidth("NOT CONTROLLING"); ++x)
            for (int y = 10; y < 25; ++y)
                anyInk = anyInk || image.pixelColor(x, y) == QColor(Qt::black);
        QVERIFY(anyInk);
    }

    void textIsWrittenOnAnOpaqueBackgroundInTheBrushColour()
    {
        ImageCanvas canvas(QSize(200, 50), Qt::gray, QFont());
        canvas.SetBrushColour({255, 0, 0});
        canvas.TextOut(10, 10, "I");
        // Just inside the text's box, away from the glyph: the brush colour, not grey.
        QCOMPARE(canvas.Image().pixelColor(10, 10), QColor(255, 0, 0));
        // (5, 5) lies outside the text's box, so it keeps the grey the canvas was made with.
        QCOMPARE(canvas.Image().pixelColor(5, 5), QColor(Qt::gray));
    }

    void dirtyRegionCoversWhatWasDrawnAndIsTakenOnce()
    {
        ImageCanvas canvas(QSize(400, 300), Qt::white, QFont());
        canvas.SetPenWidth(2);
        canvas.MoveTo(100, 100);
        canvas.LineTo(150, 120);
        const QRegion dirty = canvas.TakeDirtyRegion();
        // The line from (100, 100) to (150, 120) touches x 100 to 150 and y 100 to 120 inclusive,
        // which is the 51 by 21 rectangle.
        QVERIFY(dirty.contains(QRect(100, 100, 51, 21)));
        QVERIFY(!dirty.intersects(QRect(200, 200, 10, 10)));
        // Taking the region empties it, so a second take with nothing drawn in between is empty.
        QVERIFY(canvas.TakeDirtyRegion().isEmpty());
    }

    void growingKeepsThePictureAndTheClearColour()
    {
        ImageCanvas canvas(QSize(100, 100), Qt::gray, QFont());
        canvas.SetBrushColour(White);
        canvas.FillRect(0, 0, 100, 100);
        canvas.SetPenWidth(2);
        canvas.SetPenColour(Black);
        canvas.MoveTo(10, 10);
        canvas.LineTo(50, 10);
        canvas.Resize(QSize(300, 200));
        QCOMPARE(canvas.ClientWidth(), 300);
        QCOMPARE(canvas.Image().pixelColor(30, 10), QColor(Qt::black));
        // The area added by growing comes out white, the colour the whole canvas was last filled
        // with, not the grey it was made with.
        QCOMPARE(canvas.Image().pixelColor(250, 150), QColor(Qt::white));
    }

    void indexedColoursNumberTheColoursAsTheyFirstAppear()
    {
        QImage image(3, 2, QImage::Format_RGB32);
        const QRgb white = qRgb(255, 255, 255), red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);
        const QRgb pixels[2][3] = {{white, red, white}, {blue, red, black}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.setPixel(x, y, pixels[y][x]);
        const std::optional<IndexedImage> indexed = IndexedColours(image);
        QVERIFY(indexed);
        QCOMPARE(indexed->Width, 3);
        QCOMPARE(indexed->Height, 2);
        // Palette entries are 0xRRGGBB with no alpha. They are numbered as the rows are scanned:
        // white 0, red 1, blue 2, black 3.
        QCOMPARE(indexed->Palette, (std::vector<uint32_t>{0xffffff, 0xff0000, 0x0000ff, 0x000000}));
        // Each pixel's index, row by row.
        QCOMPARE(indexed->Pixels, (std::vector<uint8_t>{0, 1, 0, 2, 1, 3}));
    }

    void indexedColoursTakeAtMostAPaletteFull_data()
    {
        QTest::addColumn<int>("colours");
        QTest::addColumn<bool>("indexed");
        QTest::newRow("one") << 1 << true;
        QTest::newRow("a palette full") << 256 << true;
        // 257 distinct colours are one more than a palette holds, so no indexed image is given.
        QTest::newRow("one more") << 257 << false;
    }

    void indexedColoursTakeAtMostAPaletteFull()
    {
        QFETCH(int, colours);
        QFETCH(bool, indexed);
        // Each colour once, on a row, then the first again.
        QImage image(colours + 1, 1, QImage::Format_RGB32);
        for (int x = 0; x < colours; ++x)
            image.setPixel(x, 0, qRgb(x % 256, x / 256, 7));
        image.setPixel(colours, 0, qRgb(0, 0, 7));
        const std::optional<IndexedImage> result = IndexedColours(image);
        QCOMPARE(result.has_value(), indexed);
        if (result) {
            QCOMPARE(result->Palette.size(), std::size_t(colours));
            QCOMPARE(int(result->Pixels.back()), 0);
            // The final pixel repeats colour 0 and must reuse index 0, while the last new colour
            // gets index colours - 1.
            QCOMPARE(int(result->Pixels[colours - 1]), colours - 1);
        }
    }
};

QTEST_MAIN(ImageCanvasTest)
#include "image_canvas_test.moc"
