#pragma once

// Contact and address links: telephone numbers open the dialer, e-mail addresses the mail
// program and addresses their directions link, all through UrlLauncher.

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "models/common_models.h"
#include "models/search_base.h"
#include "utilities/app_config.h"
#include "widgets/contacts.h"

class BodyHeightsCalculatorBase;
class DoctorContactInfo;
class LocationContactInfo;
class TapArea;
class QVBoxLayout;

enum class CrossAxisAlignment { start, center };

// Link text: linkText, 0.85 x the medium body size, underlined; the address style adds the
// line height when given.
struct LinkTextStyle {
  TextStyle text;
  bool underline = true;
  std::optional<double> lineSpacing;
};
LinkTextStyle LinkStyle();
LinkTextStyle AddressStyle(std::optional<double> lineSpacing = std::nullopt);

struct ClickableAddressOptions {
  bool multiLine = false;
  bool includeLocationName = true;
  double padding = 2;
  std::optional<double> lineSpacing;
  CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::start;
};

class ClickableAddress : public QWidget {
  Q_OBJECT
 public:
  ClickableAddress(Address address, ClickableAddressOptions options,
                   const std::string& semanticLabel, QWidget* parent = nullptr);
  // The address text as shown.
  QString shownText() const { return shown_; }
  TapArea* tapArea() const { return tap_; }
  // Opens the directions link; false (with the error "Could not launch {url}" logged and
  // reported through launchFailed) when it can't be opened.
  bool openDirections();

 signals:
  void launchFailed(const QString& error);

 private:
  Address address_;
  QString shown_;
  TapArea* tap_ = nullptr;
};

class ClickableContact : public QWidget {
  Q_OBJECT
 public:
  ClickableContact(Contact contact, BodyHeightsCalculatorBase* bodyHeights,
                   CrossAxisAlignment crossAxisAlignment, int index,
                   PhoneNumberTypeLocation labelPosition, QWidget* parent = nullptr);
  const Contact& contact() const { return contact_; }
  TapArea* row() const { return row_; }
  // The link the tap opens ("tel:+1..." or "mailto:...").
  QString link() const;
  // Opens the link; on failure shows "Unable to call {number}" / "Unable to email {address}".
  void open();

 private:
  Contact contact_;
  TapArea* row_ = nullptr;
};

class ClickableContactInfo : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    BodyHeightsCalculatorBase* bodyHeights = nullptr;  // a new detail calculator when none
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::start;
    bool includeHeading = true;
    int maxContacts = 3;
  };
  // Throws std::invalid_argument("Invalid contactInfoParm") when both are absent.
  ClickableContactInfo(const DoctorContactInfo* doctorContactInfo,
                       const LocationContactInfo* locationContactInfo, Options options,
                       QWidget* parent = nullptr);
  ~ClickableContactInfo() override;

  PhoneNumberTypeLocation labelPosition() const { return position_; }
  // Rebuilds the rows for a window of this width (label right of the number when wider
  // than 410, above it otherwise).
  void setWindowWidth(int width);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  std::unique_ptr<BodyHeightsCalculatorBase> ownHeights_;
  BodyHeightsCalculatorBase* heights_;
  std::optional<Contacts> contacts_;
  Options options_;
  PhoneNumberTypeLocation position_ = PhoneNumberTypeLocation::right;
  QWidget* watchedWindow_ = nullptr;
};
