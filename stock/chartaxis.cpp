/*
 * Axis arithmetic kept apart from the chart widgets: roundTicks picks a 1-2-5 step and widens the
 * range to whole steps, while planLabels, barLabelsFit and thinnedLabels work from pixel widths to
 * decide how labels fit and which are blanked.
 */
#include "stock/chartaxis.h"

#include <algorithm>
#include <cmath>

namespace chartaxis {

ValueTicks roundTicks(double low, double high, int maxIntervals) {
  low = std::min(low, 0.0);
  high = std::max(high, 0.0);
  if (!(high - low > 0)) high = 1;  // also NaN
  maxIntervals = std::max(1, maxIntervals);
  // Example: 0 to 2495.8 in 6 intervals gives rough 415.97 and magnitude 100; 200 is too small, so
  // the step is 500, the ticks run 0 to 2500, count 6, decimals 0.
  const double rough = (high - low) / maxIntervals;
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 10 * magnitude;
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (m * magnitude >= rough * (1 - 1e-9)) {
      step = m * magnitude;
      break;
    }
  ValueTicks t;
  t.step = step;
  // A small tolerance keeps 4000.0000001 from pushing the top to the next step.
  t.low = std::floor(low / step + 1e-9) * step;
  t.high = std::ceil(high / step - 1e-9) * step;
  t.count = int(std::lround((t.high - t.low) / step)) + 1;
  t.decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
  return t;
}

LabelPlan planLabels(int count, double axisWidth, int textWidth, int textHeight) {
  if (count <= 0 || axisWidth <= 0) return {};
  const double slot = axisWidth / count;
  if (slot >= textWidth) return {false, 1};
  // Upright labels each need a line height, so a 6 px slot with 14 px text shows every third
  // label.
  const int stride = std::max(1, int(std::ceil(textHeight / slot)));
  return {true, stride};
}

bool barLabelsFit(int categories, int barSets, double barWidth, double axisWidth, int textWidth) {
  if (categories <= 0 || barSets <= 0 || axisWidth <= 0) return false;
  const double category = axisWidth / categories;
  const double between = barSets == 1 ? category : category * barWidth / barSets;
  return textWidth <= between;
}

QStringList thinnedLabels(const QStringList& labels, int stride) {
  if (stride <= 1) return labels;
  QStringList out;
  // Blank i gets i+1 zero-width spaces, so no two blanks are equal.
  for (int i = 0; i < labels.size(); ++i)
    out << (i % stride == 0 ? labels[i] : QString(i + 1, QChar(0x200B)));
  return out;
}

}  // namespace chartaxis
