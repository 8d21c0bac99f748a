#pragma once
// Axis rules of the statistics charts, apart from the chart widgets: a value axis on
// round numbers (0 / 2000 / 4000 …, never 2495.8) and category labels that fit the
// width they get, turned upright and thinned out when they do not fit side by side.

#include <QString>
#include <QStringList>

namespace chartaxis {

struct ValueTicks {
  double low = 0;
  double high = 1;
  double step = 0.2;
  int count = 6;     // ticks, both ends included: (high - low) / step + 1
  int decimals = 1;  // decimals the tick labels need for this step
};

// Round ticks from at or below `low` to at or above `high`, 0 always inside, with at most
// `maxIntervals` intervals; the step is 1, 2 or 5 times a power of ten. An empty or
// zero-width range (all values 0) gives 0 to 1.
ValueTicks roundTicks(double low, double high, int maxIntervals = 6);

struct LabelPlan {
  bool upright = false;  // turned by 90 degrees
  int stride = 1;        // every stride-th label shown, the first always
};

// How `count` labels of at most `textWidth` pixels and line height `textHeight` fit
// into `axisWidth` pixels: side by side when each gets its width, else upright, and
// upright every n-th label when even that is too tight.
LabelPlan planLabels(int count, double axisWidth, int textWidth, int textHeight);

// Whether the value labels over the bars fit side by side: `categories` categories of
// `barSets` bars each, the bars of a category taking `barWidth` of its width (the
// chart's bar width), on `axisWidth` pixels. Each label is centred on its bar; they fit
// when the widest (with its air) is no wider than the distance between neighbouring
// bars, so that none overlaps another or reaches past the plot area's sides.
bool barLabelsFit(int categories, int barSets, double barWidth, double axisWidth, int textWidth);

// The labels with all but every stride-th made blank. Blanks stay distinct from each
// other (zero-width spaces), as a category axis needs distinct categories.
QStringList thinnedLabels(const QStringList& labels, int stride);

}  // namespace chartaxis
