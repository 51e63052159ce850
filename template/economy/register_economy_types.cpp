/*
 * Adds the economy's reflected types to the registry passed in, in one straight run: first the
 * segment table's types, then those of the idle table with its enumerations and nested types. No
 * state is kept here between calls.
 */
#include "template/economy/register_economy_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "template/economy/idle_modifier.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/economy/meta_data_storage_idle_opportunities.hpp"
#include "template/economy/meta_data_storage_idle_rows.hpp"
#include "template/economy/meta_data_storage_template.hpp"

namespace tv::tmpl {

void RegisterEconomyTypes(platform::TypeRegistry& r) {
  // The node base goes in ahead of the two segment types that derive from it.
  r.Add<MetaDataStorageNodeTemplate>();
  r.Add<MetaDataStorageTemplateSegment>();
  r.Add<MetaDataStorageTemplateSegmentTier>();
  r.Add<MetaDataStorageTemplateAsset>();
  r.Add<MetaDataStorageTemplate>();

  // This enumeration belongs to no class, so a name is given for it; the nested enumerations
  // further down pass the result of adding their class instead.
  r.AddEnum<IdleModifier>("Tarvolin.Template");
  r.Add<MetaDataStorageNodeIdle>();
  r.Add<MetaDataStorageIdleAsset>();
  r.Add<MetaDataStorageIdle>();
  r.Add<MetaDataStorageIdleGlobals>();
  r.Add<MetaDataStorageIdleUpgrade>();
  r.Add<MetaDataStorageIdleRate>();
  r.Add<MetaDataStorageIdleCapacity>();
  r.Add<MetaDataStorageIdleProduct>();
  r.Add<MetaDataStorageIdleInputRate>();
  r.Add<MetaDataStorageIdleInputCapacity1>();
  r.Add<MetaDataStorageIdleInputCapacity2>();
  r.Add<MetaDataStorageIdleProcessingRate>();
  r.Add<MetaDataStorageIdleProcessingCapacity1>();
  r.Add<MetaDataStorageIdleProcessingCapacity2>();
  r.Add<MetaDataStorageIdleOutputRate>();
  r.Add<MetaDataStorageIdleOutputCapacity1>();
  r.Add<MetaDataStorageIdleOutputCapacity2>();
  r.Add<MetaDataStorageIdleDeliveryRate>();
  r.Add<MetaDataStorageIdleDeliveryCapacity1>();
  r.Add<MetaDataStorageIdleDeliveryCapacity2>();
  r.Add<MetaDataStorageIdleLevelUp>();
  r.Add<MetaDataStorageIdleModifier>();
  r.Add<MetaDataStorageIdleWorld>();
  r.Add<MetaDataStorageIdleZone>();
  r.Add<MetaDataStorageIdleOrnament>();
  // A nested type has an entry of its own, placed right after its enclosing class.
  r.Add<MetaDataStorageIdleOrnament::Upgrade>();
  r.Add<MetaDataStorageIdleUnlocks>();
  r.Add<MetaDataStorageIdleButton>();
  r.Add<MetaDataStorageIdleBottomButton>();
  r.Add<MetaDataStorageIdleSideButton1>();
  r.Add<MetaDataStorageIdleSideButton2>();
  r.Add<MetaDataStorageIdleTab>();
  r.Add<MetaDataStorageIdleTab::Item>();
  // Arguments are evaluated before the call, so the class is added first and its result is ready
  // when the nested Type is added.
  r.AddEnum<MetaDataStorageIdleNotification::Type>(r.Add<MetaDataStorageIdleNotification>());
  r.Add<MetaDataStorageIdleNotification::Message>();
  r.Add<MetaDataStorageIdleHardCurrencyItem>();
  r.Add<MetaDataStorageIdleHardCurrencyItem::Level>();
  r.Add<MetaDataStorageIdleOpportunity>();
  r.Add<MetaDataStorageIdleMultiplierOpportunity>();
  r.Add<MetaDataStorageIdleBoostOpportunity>();
  // As with the notification, this one line registers both the class and its Type.
  r.AddEnum<MetaDataStorageIdleRewardOpportunity::Type>(r.Add<MetaDataStorageIdleRewardOpportunity>());
}

}  // namespace tv::tmpl
