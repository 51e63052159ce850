// The template's small data types: the row kinds of its localisation tables
// (a row's kind says which group of texts it belongs to), two notifications
// no part of this game sends, and the configuration row of the project's
// identifiers, which nothing reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/data/configuration_data_storage.hpp"
#include "framework/localisation/localisation_data_storage.hpp"
#include "framework/notifications/notification.hpp"
#include "online/adverts/advert_types.hpp"

namespace tv::tmpl {

#define TV_TEMPLATE_LOCALISATION_ROW_(Kind)                     \
  class Kind : public framework::LocalisationDataStorageNode {  \
    TV_REFLECTABLE(Kind);                                       \
                                                                \
   public:                                                      \
    Kind() = default;                                           \
  };
TV_TEMPLATE_LOCALISATION_ROW_(LocalisationGdpr)
TV_TEMPLATE_LOCALISATION_ROW_(LocalisationIdle)
TV_TEMPLATE_LOCALISATION_ROW_(LocalisationLoading)
TV_TEMPLATE_LOCALISATION_ROW_(LocalisationLocalNotifications)
TV_TEMPLATE_LOCALISATION_ROW_(LocalisationOrnaments)
TV_TEMPLATE_LOCALISATION_ROW_(LocalisationTemplate)
TV_TEMPLATE_LOCALISATION_ROW_(LocalisationWorlds)
TV_TEMPLATE_LOCALISATION_ROW_(LocalisationZones)
#undef TV_TEMPLATE_LOCALISATION_ROW_

class NotificationAdvertLoaded : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationAdvertLoaded);

 public:
  explicit NotificationAdvertLoaded(online::AdType advertType) : AdvertType(advertType) {}
  online::AdType AdvertType;
};

class NotificationStoreChange : public framework::BaseNotification {
  TV_REFLECTABLE(NotificationStoreChange);

 public:
  NotificationStoreChange() = default;
};

// The project's identifiers, keys, switches and page addresses of the SDKs
// and services it was set up with.
class ConfigurationDataStorageProject : public framework::ConfigurationDataStorageNode {
  TV_REFLECTABLE(ConfigurationDataStorageProject);

 public:
  ConfigurationDataStorageProject() = default;

  // The title.
  std::string GetDisplayName(std::size_t index,
                             const std::vector<platform::AssetRef<framework::DataStorageNode>>& nodeList) const override;

  std::string title;
  std::string identifier;
  bool androidExtension = false;
  std::string iosAppId;
  std::string androidAppId;
  std::string mediationAppKeyAndroid;
  std::string mediationAppKeyIos;
  std::string analyticsGameKeyAndroid;
  std::string analyticsSecretKeyAndroid;
  std::string analyticsGameKeyIos;
  std::string analyticsSecretKeyIos;
  std::string attributionApiKey;
  std::string attributionApiSecret;
  std::string socialAppId;
  std::string socialClientToken;
  std::string webServiceIdentifier;
  std::string deepLinkIdentifier;
  bool analyticsEnabled = true;
  bool attributionEnabled = true;
  bool socialEnabled = false;
  std::string privacyPolicyUrl;
  std::string partnersUrl;
  std::string termsUrl;
  std::string storePageUrl;
  std::string facebookPageUrl;
  std::string instagramPageUrl;
  std::string supportEmail;
  std::string supportUrl;
};

}  // namespace tv::tmpl
