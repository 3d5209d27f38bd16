// A stand-in bar page: every "space-changed" it hears puts the bird away or brings her back, so
// the stage page's next stageCast shows that the event arrived.
(function () {
  let away = false;
  WobblinShell.listen('space-changed', () => {
    away = !away;
    WobblinShell.invoke('stage_away', { id: 'bluebird', away }).catch(() => {});
  });
})();
