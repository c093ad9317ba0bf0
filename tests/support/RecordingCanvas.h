/*
 * Records each drawing call made on it as an Op, in call order, so tests can check what the
 * drawing logic drew. The pen colour, pen width and brush setters first update the current drawing
 * state. add then stamps every op with the state in force after its call, so a FillRect carries
 * the brush set before it. Size queries answer from the constructor or Resize, and TextWidth
 * counts 6 pixels per character. None of these queries is recorded. Tests read ops or filter it
 * with opsOfKind.
 */
#pragma once

#include "core/Canvas.h"

#include <string>
#include <vector>

// A canvas that records every call, for tests of the drawing logic.
class RecordingCanvas : public Canvas {
public:
    // One kind per recorded call; ClientWidth, ClientHeight and TextWidth leave no trace.
    enum class Kind { PenColour, PenWidth, BrushColour, FillRect, MoveTo, LineTo, Ellipse, TextOut };

    struct Op {
        Kind kind = Kind::MoveTo;
        int a = 0, b = 0, c = 0, d = 0; // coordinates, or width in a
        Colour colour{};                 // for the colour calls
        std::string text;                // for TextOut
        Colour pen{};                    // pen colour in force when the op was made
        // Stamped by add, like pen; makeOp leaves the default.
        int penWidth = 1;
        Colour brush{};
    };

    // Sets only the call's own fields; add fills in pen, penWidth and brush. SetPenWidth(3), for
    // example, records a = 3 and b, c, d = 0.
    static Op makeOp(Kind kind, int a = 0, int b = 0, int c = 0, int d = 0, Colour colour = {})
    {
        Op op;
        op.kind = kind;
        op.a = a;
        op.b = b;
        op.c = c;
        op.d = d;
        op.colour = colour;
        return op;
    }

    RecordingCanvas(int width, int height) : width_(width), height_(height) {}

    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    void Resize(int width, int height) { width_ = width; height_ = height; }

    // The state changes before add runs, so a setter's own op already carries the new value: after
    // SetPenColour(red), both colour and pen are red.
    void SetPenColour(Colour colour) override { pen_ = colour; add(makeOp(Kind::PenColour, 0, 0, 0, 0, colour)); }
    void SetPenWidth(int width) override { penWidth_ = width; add(makeOp(Kind::PenWidth, width)); }
    void SetBrushColour(Colour colour) override { brush_ = colour; add(makeOp(Kind::BrushColour, 0, 0, 0, 0, colour)); }
    void FillRect(int l, int t, int r, int b) override { add(makeOp(Kind::FillRect, l, t, r, b)); }
    void MoveTo(int x, int y) override { add(makeOp(Kind::MoveTo, x, y)); }
    void LineTo(int x, int y) override { add(makeOp(Kind::LineTo, x, y)); }
    void Ellipse(int l, int t, int r, int b) override { add(makeOp(Kind::Ellipse, l, t, r, b)); }
    void TextOut(int x, int y, const std::string& text) override
    {
        Op op = makeOp(Kind::TextOut, x, y);
        op.text = text;
        add(op);
    }
    // A fixed-pitch stand-in for the window's font: 6 pixels per character.
    int TextWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }

    const std::vector<Op>& ops() const { return ops_; }
    // Returns copies in recording order; the result is empty when no op matches.
    std::vector<Op> opsOfKind(Kind kind) const
    {
        std::vector<Op> out;
        for (const Op& op : ops_)
            if (op.kind == kind)
                out.push_back(op);
        return out;
    }
    // Empties only the record; pen, width and brush stay as last set and are stamped on later ops.
    void clear() { ops_.clear(); }

private:
    void add(Op op)
    {
        op.pen = pen_;
        op.penWidth = penWidth_;
        op.brush = brush_;
        ops_.push_back(std::move(op));
    }

    int width_;
    int height_;
    Colour pen_{};
    int penWidth_ = 1;
    Colour brush_{};
    std::vector<Op> ops_;
};
