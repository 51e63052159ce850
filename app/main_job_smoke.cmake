# Two short runs of the main job on one data folder: both must succeed and
# print a summary, and the second must continue the first one's save.
# Fails the current run when the job's output lacks the pattern.
function(expect_output pattern why)
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "run ${expected}: ${why}")
  endif()
endfunction()

file(REMOVE_RECURSE ${DATA})
foreach(expected 1 2)
  execute_process(COMMAND ${RUN} --resources ${RESOURCES} --seconds 30 --data-dir ${DATA} --json ${DATA}-${expected}.json
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "workout_run exited with ${rc}")
  endif()
  expect_output("summary: run=${expected} " "no summary of run ${expected}")
  # Simulated time is shown to the millisecond, not with the sum's rounding error.
  expect_output(" simulated=30\\.000s " "simulated time not shown as 30.000s")
  # The game's start-up acquired the template's and the game's managers, its experiment manager first and the
  # game manager last (followed only by what it acquires itself); the demo engine played before it left nothing
  # in the data folder's download cache.
  expect_output(" managers=IdleTemplateExperimentManager,DebugLoggingConfigurationManager,[^ ]*,TemplateSaveGameManager,[^ ]*,TemplateAdvertManager,IdleGameManager(,IdleTemplateOpportunityManager)? "
                "no summary naming the template's managers in acquisition order")
  expect_output(" cacheFiles=0 " "the download cache of the data folder is not empty")
  expect_output(" rv=[0-9]+ int=[0-9]+ " "no advert counts in the summary")
  # The road: a bot taps it three times a second once the game has started (about 25 of the 30 seconds),
  # fans come into reach and are credited, and the balance and experience grow with them. The economy
  # follows: the level as shown (from 1), the bot's level-ups, the world, and nothing paid for time away
  # (the clock goes on from where the last run stopped).
  expect_output(" soft=[0-9]+\\.[0-9][0-9] xp=[0-9]+ fans=[1-9][0-9]* boosts=[0-9]+ level=[1-9][0-9]* levelups=[0-9]+ world=0 offline=0\\.00\n"
                "no road and economy counts (soft, xp, fans, boosts, level, levelups, world, offline) ending the summary")
  # The bot levels up whenever it can and accepts an offer at its moments (10 s after the start, then every 15 s).
  if(NOT out MATCHES " level=([0-9]+) levelups=([0-9]+) world=0 offline=0\\.00\n")
    message(FATAL_ERROR "run ${expected}: no level in the summary")
  endif()
  set(level ${CMAKE_MATCH_1})
  set(levelUps ${CMAKE_MATCH_2})
  if(NOT out MATCHES "\neconomy: level=${level} levelups=${levelUps} world=0 offers=([0-9]+) offline=-\n")
    message(FATAL_ERROR "run ${expected}: no economy line matching the summary's level ${level} and level-ups ${levelUps}")
  endif()
  set(offers ${CMAKE_MATCH_1})
  if(expected EQUAL 1)
    math(EXPR fromFirst "${level} - 1")
    if(NOT fromFirst EQUAL levelUps)
      message(FATAL_ERROR "run 1: a new save at level ${level} after ${levelUps} level-ups")
    endif()
  endif()
  if(offers LESS 1)
    message(FATAL_ERROR "run ${expected}: the bot accepted no offer in 30 seconds")
  endif()
  if(NOT out MATCHES "\nroad: bot taps=([0-9]+) fans=([0-9]+) boosts=[0-9]+\n")
    message(FATAL_ERROR "run ${expected}: no road line of the bot's taps")
  endif()
  set(taps ${CMAKE_MATCH_1})
  set(roadFans ${CMAKE_MATCH_2})
  if(taps LESS 60 OR taps GREATER 91)
    message(FATAL_ERROR "run ${expected}: the bot tapped ${taps} times in 30 seconds, not about three a second")
  endif()
  string(REGEX MATCH " xp=([0-9]+) fans=([0-9]+) " counts "${out}")
  if(NOT CMAKE_MATCH_2 EQUAL roadFans)
    message(FATAL_ERROR "run ${expected}: the summary's fans (${CMAKE_MATCH_2}) are not the road line's (${roadFans})")
  endif()
  # The upgrade bot buys through the main menu's buttons every 15 s: each purchase is one tap on the UI, every
  # other tap was the road's.
  if(NOT out MATCHES " upgrades=([0-9]+) ")
    message(FATAL_ERROR "run ${expected}: no upgrades count in the summary")
  endif()
  set(upgrades ${CMAKE_MATCH_1})
  if(upgrades LESS 1)
    message(FATAL_ERROR "run ${expected}: the upgrade bot bought nothing through the main menu")
  endif()
  math(EXPR played "${taps} + ${upgrades}")
  expect_output("touch: played=${played} on-ui=${upgrades} "
                "the bots' taps were not all played, or a road tap landed on the UI")
  if(expected EQUAL 1)
    set(first "yes")
  else()
    set(first "no")
  endif()
  expect_output("template: first-session=${first} segment=t1_day1 experiment=\"Control 1\" deep-links=0 splash=gone\n"
                "no template line of run ${expected}'s session, segment and experiment")
  file(READ ${DATA}-${expected}.json json)
  string(JSON simulated GET "${json}" simulatedSeconds)
  if(NOT simulated STREQUAL "30.0")
    message(FATAL_ERROR "run ${expected}: simulatedSeconds is ${simulated}, not 30.0")
  endif()
  string(JSON experiment GET "${json}" template experiment)
  string(JSON lastManager GET "${json}" managers 22)
  if(NOT experiment STREQUAL "Control 1" OR NOT lastManager STREQUAL "IdleGameManager")
    message(FATAL_ERROR "run ${expected}: the JSON summary's template is '${experiment}', last manager '${lastManager}'")
  endif()
  # "Main Camera" keeps 45 degrees across the default 1080 x 1920 portrait screen.
  expect_output("camera: Main Camera verticalFov=72\\.73\n" "the main camera's vertical field of view is not 72.73")
  # The web-service stand-in reports what reached it.
  expect_output("rest: requests=[0-9]+ waterfall=[0-9]+ install=[0-9]+ metrics=[0-9]+\n" "no rest line")
  if(NOT out MATCHES "asset-scene=StartupAssets\n" OR NOT out MATCHES "asset stage completed at frame [0-9]+")
    message(FATAL_ERROR "run ${expected}: the start-up asset stage did not complete")
  endif()
  # The job signs in through the game's social manager on the social-login stand-in and loads its three friends.
  expect_output("social: signed-in=yes details=yes friends=3 do-not-sell=no notifications=off\n" "no social line of a signed-in player with three friends")
  # The demo engine: the UI tree's title text fills its placeholder from the player value node.
  expect_output("title: \"Workout with Ann!\" toggle=Off\n" "no title line of the demo tree's formatted title")
  string(JSON demoTitle GET "${json}" demoTitle text)
  if(NOT demoTitle STREQUAL "Workout with Ann!")
    message(FATAL_ERROR "run ${expected}: demoTitle.text is '${demoTitle}'")
  endif()
  # The demo panel opens through the template's UI manager; its top bar covers part of the screen.
  expect_output("ui: panels=uiscene_demo screen-occluded=yes\n" "no ui line naming the open demo panel")
  # Nothing is rasterised: the last frame's record holds the demo panel's top bar, its title and badge, the
  # heading, the status, the button with its label (its other two looks hidden) and the indicator.
  expect_output("render: canvases=1 renderers=8 drawing=8\n" "no render line counting the demo panel's eight renderers")
  # The demo's content lays out its heading, status and button with a vertical group: centred, 200 below
  # the top bar, 40 apart.
  expect_output("layout: demo Start rect=\\(340,1140,400,160\\)\n" "no layout line placing the demo button below the status")
  # One second in, a tap at the button's centre reaches its node through the input module; the game flips
  # the Running toggle and counts the press, and the status text drawn two seconds later says so.
  expect_output("ui demo: tap at \\(540,1220\\) -> Start pressed; Running Off -> On; status \"Stopped \\(0\\)\" -> \"Running \\(1\\)\"\n"
                "no ui demo line of a tap that starts the run")
  string(JSON demoStatus GET "${json}" uiDemo status 1)
  string(JSON demoOk GET "${json}" uiDemo ok)
  if(NOT demoStatus STREQUAL "Running (1)" OR NOT demoOk)
    message(FATAL_ERROR "run ${expected}: the JSON summary's uiDemo is not a passed tap (status '${demoStatus}')")
  endif()
  # The demo engine's frames are its own: the summary counts the game's 30 seconds only.
  string(JSON frames GET "${json}" frames)
  string(JSON demoFrames GET "${json}" demo frames)
  if(NOT frames EQUAL 1800 OR demoFrames LESS 181)
    message(FATAL_ERROR "run ${expected}: frames ${frames} (the game's) and ${demoFrames} (the demo's)")
  endif()
  string(JSON jsonFans GET "${json}" fans)
  string(JSON jsonTaps GET "${json}" road taps)
  string(JSON jsonSoft GET "${json}" soft)
  if(NOT jsonFans EQUAL roadFans OR NOT jsonTaps EQUAL taps OR jsonSoft STREQUAL "")
    message(FATAL_ERROR "run ${expected}: the JSON summary's road (fans ${jsonFans}, taps ${jsonTaps}, soft ${jsonSoft})")
  endif()
  string(JSON renderers GET "${json}" render renderers)
  if(NOT renderers EQUAL 8)
    message(FATAL_ERROR "run ${expected}: the JSON summary does not count the recorded renderers")
  endif()
  string(JSON panel GET "${json}" ui panels 0)
  if(NOT panel STREQUAL "uiscene_demo")
    message(FATAL_ERROR "run ${expected}: the JSON summary does not list the demo panel")
  endif()
  # Neither the stand-in's access token nor any user id reaches the output.
  if("${out}${err}" MATCHES "sim-token-5f2c9e" OR "${out}${err}" MATCHES "10020030")
    message(FATAL_ERROR "run ${expected}: the access token or a user id was printed")
  endif()
  # Adverts as the game's policy shows them at the job's moments (one rewarded video 20 s after the start, a
  # break every 30 s) and for the offers the bot accepted; never the advertising identifier.
  # Every rewarded video is shown and watched to its reward; no break has come yet.
  math(EXPR rv "1 + ${offers}")
  if(NOT out MATCHES "adverts: rv=${rv} int=0 asked-rv=1/1 asked-int=0/0 ready=yes\n" OR NOT out MATCHES " rv=${rv} int=0 "
     OR out MATCHES "38400000-8cf0")
    message(FATAL_ERROR "run ${expected}: no adverts line, or the identifier was printed")
  endif()
  # Outside the consent regions the game's analytics delivers to the analytics stand-in and its event file.
  if(NOT out MATCHES "analytics: delivered=([1-9][0-9]*) written=([1-9][0-9]*)\n"
     OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
    message(FATAL_ERROR "run ${expected}: no analytics line of delivered events written to the event file")
  endif()
endforeach()
# 90 minutes away: the start pays them through the offline popup, whose video the bot watches for the bonus.
execute_process(COMMAND ${RUN} --resources ${RESOURCES} --seconds 10 --data-dir ${DATA} --away-minutes 90
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES " offline=[1-9][0-9]*\\.[0-9][0-9]\n"
   OR NOT out MATCHES "\neconomy: [^\n]* offline=5400s/[0-9]+\\.[0-9][0-9]/video\n")
  message(FATAL_ERROR "--away-minutes 90: exit ${rc}, output:\n${out}${err}")
endif()
file(READ ${DATA}/analytics_events.jsonl events)
if(NOT events MATCHES "\"event\":\"")
  message(FATAL_ERROR "the analytics event file holds no event")
endif()
# The player's refusal, stored before the boot, keeps analytics on the device where the law asks for consent,
# and stays the answer of later runs; elsewhere analytics goes out without asking.
foreach(step "--consent;no" "" "--consent;yes")
  execute_process(COMMAND ${RUN} --resources ${RESOURCES} --seconds 5 --data-dir ${DATA}-consent --locale de-DE ${step}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(step STREQUAL "--consent;yes")
    set(delivered "[1-9][0-9]*")
  else()
    set(delivered "0")
  endif()
  if(NOT rc EQUAL 0 OR NOT out MATCHES "analytics: delivered=${delivered} written=${delivered}\n")
    message(FATAL_ERROR "consent '${step}' in de-DE: exit ${rc}, output:\n${out}${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${DATA}-consent)
execute_process(COMMAND ${RUN} --resources ${RESOURCES} --seconds 5 --data-dir ${DATA}-consent --consent no
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "analytics: delivered=[1-9][0-9]* written=[1-9][0-9]*\n")
  message(FATAL_ERROR "--consent no in en-US: exit ${rc}, output:\n${out}${err}")
endif()
file(REMOVE_RECURSE ${DATA}-consent)
# The clock lives in the store; no side file is written any more.
if(EXISTS ${DATA}/workout_run.clock)
  message(FATAL_ERROR "workout_run still writes workout_run.clock")
endif()

# The do-not-sell choice reaches the social line.
execute_process(COMMAND ${RUN} --resources ${RESOURCES} --seconds 5 --data-dir ${DATA}-dns --fresh --do-not-sell
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "social: signed-in=yes [^\n]* do-not-sell=yes notifications=off\n")
  message(FATAL_ERROR "--do-not-sell: exit ${rc}, output:\n${out}${err}")
endif()
file(REMOVE_RECURSE ${DATA}-dns)

# The launch deep link reaches the game's start-up; with every fill forced off no advert is shown.
execute_process(COMMAND ${RUN} --resources ${RESOURCES} --seconds 25 --data-dir ${DATA}-link --fresh
                        --deep-link "kxworkout://slink?_p=smoke" --ads never
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "template: first-session=yes [^\n]* deep-links=1 "
   OR NOT out MATCHES "adverts: rv=0 int=0 asked-rv=1/0 ")
  message(FATAL_ERROR "--deep-link/--ads never: exit ${rc}, output:\n${out}${err}")
endif()
# A link of another scheme is no deep link of the game's.
execute_process(COMMAND ${RUN} --resources ${RESOURCES} --seconds 1 --data-dir ${DATA}-link --deep-link "https://example.com/x"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "template: first-session=no [^\n]* deep-links=0 ")
  message(FATAL_ERROR "--deep-link of another scheme: exit ${rc}, output:\n${out}${err}")
endif()
file(REMOVE_RECURSE ${DATA}-link)
# A fill that is not forced is a bad command line.
execute_process(COMMAND ${RUN} --resources ${RESOURCES} --ads sometimes RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "bad value for --ads")
  message(FATAL_ERROR "--ads sometimes: exit ${rc}, output:\n${out}${err}")
endif()

# --help prints the usage, resources option included, and succeeds.
execute_process(COMMAND ${RUN} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "usage: workout_run" OR NOT out MATCHES "--resources DIR"
   OR NOT out MATCHES "--deep-link URL" OR NOT out MATCHES "--ads never")
  message(FATAL_ERROR "--help: exit ${rc}, output:\n${out}${err}")
endif()
# A missing resources folder is named in the message.
execute_process(COMMAND ${RUN} --resources ${DATA}/no-such-folder --data-dir ${DATA}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "resources folder \"[^\"]*no-such-folder\" not found")
  message(FATAL_ERROR "missing resources: exit ${rc}, output:\n${out}${err}")
endif()

# --screenshot writes the last frame as a PNG under Data/Screenshot and names it.
execute_process(COMMAND ${RUN} --resources ${RESOURCES} --seconds 1 --data-dir ${DATA} --screenshot last
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "screenshot: [^\n]*Data/Screenshot/last\\.png\n")
  message(FATAL_ERROR "--screenshot: exit ${rc}, output:\n${out}${err}")
endif()
file(READ ${DATA}/Data/Screenshot/last.png signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "--screenshot: Data/Screenshot/last.png is not a PNG (starts ${signature})")
endif()
