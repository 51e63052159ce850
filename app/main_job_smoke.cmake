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
  # The shipped note is copied into the download cache by the first run and kept by the second.
  expect_output(" cacheFiles=1 " "the cache does not hold exactly the shipped note")
  file(READ ${DATA}-${expected}.json json)
  string(JSON simulated GET "${json}" simulatedSeconds)
  if(NOT simulated STREQUAL "30.0")
    message(FATAL_ERROR "run ${expected}: simulatedSeconds is ${simulated}, not 30.0")
  endif()
  # "Main Camera" keeps 45 degrees across the default 1080 x 1920 portrait screen.
  expect_output("camera: Main Camera verticalFov=72\\.73\n" "the main camera's vertical field of view is not 72.73")
  # The stand-in web service answers the job's two requests and its session's command.
  expect_output("rest: waterfall=Completed/200 ec=0 install=Completed/200 metrics=Completed/204 frames=[0-9]+\n" "no rest line with every answer")
  if(NOT out MATCHES "asset-scene=StartupAssets\n" OR NOT out MATCHES "asset stage completed at frame [0-9]+")
    message(FATAL_ERROR "run ${expected}: the start-up asset stage did not complete")
  endif()
  # The job signs in through the social-login stand-in and loads its three friends.
  expect_output("social: signed-in=yes details=yes friends=3 do-not-sell=no notifications=off\n" "no social line of a signed-in player with three friends")
  # The demo UI tree's title text fills its placeholder from the player value node.
  expect_output("title: \"Workout with Ann!\" toggle=Off\n" "no title line of the demo tree's formatted title")
  string(JSON demoTitle GET "${json}" demoTitle text)
  if(NOT demoTitle STREQUAL "Workout with Ann!")
    message(FATAL_ERROR "run ${expected}: demoTitle.text is '${demoTitle}'")
  endif()
  # The demo panel opens through the application's UI manager; its top bar covers part of the screen.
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
  # Consent one second in, then a rewarded video, an interstitial and the banner; never the identifier.
  if(NOT out MATCHES "adverts: requested=3 shown=3 banner=yes rewarded=1 " OR out MATCHES "38400000-8cf0")
    message(FATAL_ERROR "run ${expected}: the adverts were not shown as expected")
  endif()
  # Start-up events wait for consent, reach the analytics stand-in at consent and its event file;
  # the remote configuration's three keys are applied.
  expect_output("analytics: held=3 delivered=3 written=3 remote-keys=3 consent=yes\n" "no analytics line of three delivered events and three remote keys")
  if("${out}${err}" MATCHES "workout-local-player")
    message(FATAL_ERROR "run ${expected}: the analytics player id was printed")
  endif()
endforeach()
file(READ ${DATA}/analytics_events.jsonl events)
if(events MATCHES "workout-local-player" OR NOT events MATCHES "\"event\":\"Progression\"")
  message(FATAL_ERROR "the analytics event file lacks the progression event or holds the player id")
endif()
# Without consent no advert is requested.
execute_process(COMMAND ${RUN} --resources ${RESOURCES} --seconds 5 --data-dir ${DATA}-noconsent --fresh --consent no
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "adverts: requested=0 shown=0 banner=no rewarded=0 [^\n]* ready=no"
   OR NOT out MATCHES "analytics: held=3 delivered=0 written=0 remote-keys=0 consent=no\n")
  message(FATAL_ERROR "--consent no: exit ${rc}, output:\n${out}${err}")
endif()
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

# --help prints the usage, resources option included, and succeeds.
execute_process(COMMAND ${RUN} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "usage: workout_run" OR NOT out MATCHES "--resources DIR")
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
