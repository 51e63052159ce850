# The layer order, lowest first. A library links only layers before its own;
# the include_direction test holds every #include to the same rule, using the
# link lines written out below. A new layer joins this list in its place.
set(TV_LAYER_ORDER
  platform/core platform/device platform/engine
  platform/physics platform/render platform/av platform/uikit platform/anim platform/net platform/sdk
  platform/testing
  framework media ui ui/populators online template game app)

# Folders inside a layer, lowest first; "a|b" share a rank and may include each
# other. A layer listed here has no loose files at its root.
set(TV_FOLDER_ORDER_framework
  "reflection|json" io/paths collections logging notifications
  # The frame-loop core: executors are framework data objects, which own executors.
  "objects|execution|root"
  device maths managers save services files cache bundles time state controllers debug scenes assets extensions motion data
  localisation mapping startup)
set(TV_FOLDER_ORDER_media
  touch audio keyboard capture timeline camera debug meshes startup)
set(TV_FOLDER_ORDER_ui
  "data|manager|input" widgets nodes elements screen startup)
set(TV_FOLDER_ORDER_online
  rest adverts analytics social startup)
set(TV_FOLDER_ORDER_template
  # The game managers reach the initialiser that acquires them.
  configuration save data economy ui analytics experiments adverts store
  "gamemanager|idle|opportunity|menu|startup")
set(TV_FOLDER_ORDER_game
  experiments store components input
  # Scene components hold authored references to each other in both directions.
  "world|avatar|skins|achievements|hud|effects"
  # The game manager and the scene controllers it drives reach each other.
  "road|workout|gamemanager" startup)
set(TV_FOLDER_ORDER_LAYERS framework media ui online template game)

function(tv_layer_index layer out)
  list(FIND TV_LAYER_ORDER "${layer}" _index)
  if(_index EQUAL -1)
    message(FATAL_ERROR "${layer} is not in TV_LAYER_ORDER (cmake/Layers.cmake)")
  endif()
  set(${out} ${_index} PARENT_SCOPE)
endfunction()

# Records which layer a target of ours belongs to.
function(tv_layer_target target layer)
  tv_layer_index("${layer}" _unused)
  set_property(TARGET ${target} PROPERTY TV_LAYER "${layer}")
  set_property(GLOBAL APPEND PROPERTY TV_LAYER_TARGETS ${target})
endfunction()

# The layers a target reaches through its link line, itself excluded. A suite
# reaches the fixture's layer only, not what the fixture itself links.
function(_tv_linked_layers target out)
  set(_seen)
  get_target_property(_own ${target} TV_LAYER)
  if(NOT _own STREQUAL "platform/testing")
    set(_seen tv_platform_testing)
  endif()
  set(_layers)
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _current)
    if(NOT TARGET ${_current} OR _current IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_current})
    get_target_property(_links ${_current} LINK_LIBRARIES)
    get_target_property(_interface ${_current} INTERFACE_LINK_LIBRARIES)
    foreach(_dep IN LISTS _links _interface)
      if(_dep STREQUAL "tv_platform_testing" AND "tv_platform_testing" IN_LIST _seen)
        list(APPEND _layers platform/testing)
      elseif(TARGET ${_dep})
        get_target_property(_dep_layer ${_dep} TV_LAYER)
        if(_dep_layer)
          list(APPEND _layers ${_dep_layer})
        endif()
        list(APPEND _todo ${_dep})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES _layers)
  set(${out} ${_layers} PARENT_SCOPE)
endfunction()

# Fails the configure step on a target linking up the order, and writes the
# include map the include_direction test reads.
function(tv_write_include_map file)
  get_property(_targets GLOBAL PROPERTY TV_LAYER_TARGETS)
  set(_text "# Written by cmake/Layers.cmake; the include_direction test reads it.\n")
  string(JOIN " " _order ${TV_LAYER_ORDER})
  string(APPEND _text "order ${_order}\n")
  foreach(_layer IN LISTS TV_FOLDER_ORDER_LAYERS)
    string(JOIN " " _folders ${TV_FOLDER_ORDER_${_layer}})
    string(APPEND _text "folders ${_layer} ${_folders}\n")
  endforeach()
  set(_units)
  foreach(_target IN LISTS _targets)
    get_target_property(_layer ${_target} TV_LAYER)
    get_target_property(_unit ${_target} TV_UNIT)
    if(NOT _unit)
      set(_unit ${_layer})
    endif()
    _tv_linked_layers(${_target} _linked)
    tv_layer_index(${_layer} _own)
    foreach(_dep_layer IN LISTS _linked)
      tv_layer_index(${_dep_layer} _dep)
      # Every suite may use the engine test fixture, whatever its layer.
      if(_unit MATCHES "/tests$" AND _dep_layer STREQUAL "platform/testing")
        continue()
      endif()
      if(_dep GREATER _own)
        message(FATAL_ERROR "${_target} (${_layer}) links ${_dep_layer}, which comes after it in TV_LAYER_ORDER")
      endif()
    endforeach()
    if(_unit STREQUAL _layer)
      list(REMOVE_ITEM _linked ${_layer})
    elseif(NOT _layer IN_LIST _linked)
      list(APPEND _linked ${_layer})
    endif()
    # Several targets can share a unit (the main job and the resource checker).
    list(APPEND _units ${_unit})
    list(APPEND _allow_${_unit} ${_linked})
  endforeach()
  list(REMOVE_DUPLICATES _units)
  foreach(_unit IN LISTS _units)
    list(REMOVE_DUPLICATES _allow_${_unit})
    list(SORT _allow_${_unit})
    string(JOIN " " _list ${_allow_${_unit}})
    string(APPEND _text "allow ${_unit} ${_list}\n")
  endforeach()
  file(WRITE "${file}" "${_text}")
endfunction()
