/*
 * Runs small drawing and measuring steps for their loading alone and throws the results away.
 */
#include "widgets/look_warm_up.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "style/fonts.h"
#include "style/theme.h"
#include "widgets/provider_cards.h"

namespace {

void runFrom(std::shared_ptr<std::vector<std::function<void()>>> steps, size_t next) {
  if (next >= steps->size()) return;
  // The next step is queued only after this one has run, so waiting events get their turn; the
  // shared pointer keeps the list alive until the end.
  QTimer::singleShot(0, [steps, next] {
    (*steps)[next]();
    runFrom(steps, next + 1);
  });
}

}  // namespace

void warmUpSignedInLook() {
  static bool started = false;
  if (started) return;
  started = true;
  auto steps = std::make_shared<std::vector<std::function<void()>>>();
  steps->push_back([] { iconPixmap(MaterialIcon::menu, Qt::white, 24); });
  steps->push_back([] { delete inNetworkLogo(); });
  for (const int weight : {400, 500, 700, 800}) {
    steps->push_back([weight] {
      QFontMetricsF(robotoFont(14, weight)).horizontalAdvance(QStringLiteral("Ag"));
    });
  }
  runFrom(std::move(steps), 0);
}
