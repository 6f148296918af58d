# The main window with its game controller, the start-up, and the program.

find_package(OpenAL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(DISCORA_WINDOW_FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)

add_library(discora_ui_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DisplayCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NameLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NewPlayerDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OneFieldDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramGlobals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtMessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReversiDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecondPlayerDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordedGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgAccessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgDemo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgHint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgMenus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgMultiplayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgNetwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgTwoPlayers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveDemoDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ByteLimit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatisticsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multiplayer/AddressDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multiplayer/ConnectDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multiplayer/CreateGameDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multiplayer/GamesDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multiplayer/LobbyStatusDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multiplayer/MultiplayerWizard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multiplayer/NewGameDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multiplayer/SpectatorDlg.cpp)
target_include_directories(discora_ui_window PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(discora_ui_window
  PUBLIC Qt6::Widgets Qt6::Network discora_game discora_settings discora_record discora_audio
         discora_ui_widgets discora_extras discora_preferences discora_chat_console
         discora_net_game
  PRIVATE ${OPENAL_LIBRARY} PkgConfig::DISCORA_WINDOW_FLUIDSYNTH)
target_include_directories(discora_ui_window PRIVATE ${OPENAL_INCLUDE_DIR})

add_executable(discora ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_compile_definitions(discora PRIVATE DISCORA_VERSION="${PROJECT_VERSION}")
target_link_libraries(discora PRIVATE discora_ui_window discora_net_session)

# Installed, the game finds its data in <prefix>/share/discora and shows up in
# the desktop's menu.
install(TARGETS discora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/discora)
# Software centres find the game by its metainfo, which names the desktop entry.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/discora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME org.example.discora.desktop)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/discora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME org.example.discora.metainfo.xml)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/resources/icons/discora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME discora.png)
endforeach()
