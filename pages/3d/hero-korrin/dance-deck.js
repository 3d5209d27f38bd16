// His own dance deck and his reactions to another pet's dance. The deck is his rule, not the
// dance library's: when it runs out it is refilled and shuffled, and a first card equal to the
// dance just played goes to the back, so no dance comes again before every other had its turn.
// The reaction deck (join, clap, cheer, never one twice running) is the library's deck.

export function danceDeck(dances, rnd = Math.random) {
  let cards = [];
  const deck = {
    // The next dance; last: the dance just played (or '').
    next(last) {
      if (!cards.length) {
        cards = dances.slice();
        for (let i = cards.length - 1; i > 0; i--) {
          const j = Math.floor(rnd() * (i + 1));
          [cards[i], cards[j]] = [cards[j], cards[i]];
        }
        if (cards.length > 1 && cards[0] === last) cards.push(cards.shift());
      }
      return cards.shift();
    },
    // A card drawn and never played goes back on top.
    putBack(card) {
      if (card !== undefined) cards.unshift(card);
    },
    get cards() {
      return cards.slice();
    },
  };
  return deck;
}

export const REACTIONS = Object.freeze(['join', 'clap', 'cheer']);

// What a drawn reaction becomes. A join needs his dance spot where he stands and at least one
// whole loop of his before the leader stops (align: the library's answer, or null); otherwise a
// clap, or a cheer when his last reaction was a clap.
export function reactionFor(drawn, { joinable, align, lastReaction }) {
  if (drawn !== 'join') return drawn;
  if (joinable && align) return 'join';
  return lastReaction === 'clap' ? 'cheer' : 'clap';
}

// Free for a dance reaction (the life loop asks): every reason he is not, in order.
export function reactionBlocks(s) {
  const out = [];
  if (!s.inLife) out.push('not in life');
  if (s.quiet) out.push('quiet');
  if (s.greetDue) out.push('greeting due');
  if (s.seated) out.push('seated');
  if (s.away) out.push('away');
  if (s.edgeQueued) out.push('edge queued');
  if (s.onWall) out.push('on a wall');
  if (s.cheerWaits) out.push('cheer waits');
  if (!s.standing) out.push('not standing');
  if (s.crowded) out.push('crowded');
  return out;
}
