/*
 * Registers the template's small data types for reflection and supplies the display name of the
 * project configuration row. The localisation rows share one macro because they differ only in
 * type name; the notifications list no fields, while the configuration row lists each of its
 * members.
 */
#include "template/data/template_data_types.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

// The block is empty because these kinds add no fields to their base; the type itself is what
// tells one group of texts from another.
#define TV_TEMPLATE_LOCALISATION_ROW_TYPE_(Kind)                             \
  TV_TYPE(Kind, framework::LocalisationDataStorageNode, "Tarvolin.Template") \
  TV_TYPE_END
// A new kind needs a line here, one in the header's matching list and an Add call in
// RegisterTemplateDataTypes.
TV_TEMPLATE_LOCALISATION_ROW_TYPE_(LocalisationGdpr)
TV_TEMPLATE_LOCALISATION_ROW_TYPE_(LocalisationIdle)
TV_TEMPLATE_LOCALISATION_ROW_TYPE_(LocalisationLoading)
TV_TEMPLATE_LOCALISATION_ROW_TYPE_(LocalisationLocalNotifications)
TV_TEMPLATE_LOCALISATION_ROW_TYPE_(LocalisationOrnaments)
TV_TEMPLATE_LOCALISATION_ROW_TYPE_(LocalisationTemplate)
TV_TEMPLATE_LOCALISATION_ROW_TYPE_(LocalisationWorlds)
TV_TEMPLATE_LOCALISATION_ROW_TYPE_(LocalisationZones)
#undef TV_TEMPLATE_LOCALISATION_ROW_TYPE_

TV_TYPE(NotificationAdvertLoaded, framework::BaseNotification, "Tarvolin.Template")
TV_TYPE_END

TV_TYPE(NotificationStoreChange, framework::BaseNotification, "Tarvolin.Template")
TV_TYPE_END

TV_TYPE(ConfigurationDataStorageProject, framework::ConfigurationDataStorageNode, "Tarvolin.Template")
  TV_FIELD(title)
  TV_FIELD(identifier)
  TV_FIELD(androidExtension)
  TV_FIELD(iosAppId)
  TV_FIELD(androidAppId)
  TV_FIELD(mediationAppKeyAndroid)
  TV_FIELD(mediationAppKeyIos)
  TV_FIELD(analyticsGameKeyAndroid)
  TV_FIELD(analyticsSecretKeyAndroid)
  TV_FIELD(analyticsGameKeyIos)
  TV_FIELD(analyticsSecretKeyIos)
  TV_FIELD(attributionApiKey)
  TV_FIELD(attributionApiSecret)
  TV_FIELD(socialAppId)
  TV_FIELD(socialClientToken)
  TV_FIELD(webServiceIdentifier)
  TV_FIELD(deepLinkIdentifier)
  TV_FIELD(analyticsEnabled)
  TV_FIELD(attributionEnabled)
  TV_FIELD(socialEnabled)
  TV_FIELD(privacyPolicyUrl)
  TV_FIELD(partnersUrl)
  TV_FIELD(termsUrl)
  TV_FIELD(storePageUrl)
  TV_FIELD(facebookPageUrl)
  TV_FIELD(instagramPageUrl)
  TV_FIELD(supportEmail)
  TV_FIELD(supportUrl)
TV_TYPE_END

std::string ConfigurationDataStorageProject::GetDisplayName(
    std::size_t, const std::vector<platform::AssetRef<framework::DataStorageNode>>&) const {
  // The index and the node list play no part, so rows with equal titles show equal names and an
  // empty title gives an empty name.
  return title;
}

}  // namespace tv::tmpl
