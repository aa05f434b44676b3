// The body assessment's drawings: the animal seen from above for each body
// condition score, the side figure with the muscle points and the
// measurement marks, and the cross-section of the muscles over the spine.
// Simple line art of our own, drawn to the figure sizes the points and marks
// are placed on.
import type { ReactNode } from 'react';
import type { MuscleGrade, Species } from '../../calc';
import { DOG_SECTION, MUSCLE_FIGURE } from './body-data';

const INK = '#33414d';
const FILL = '#e9eef2';
const RIB = '#8a99a6';

/**
 * The animal from above. Half-widths of chest, waist and hips grow with the
 * score; ribs and hip bones show on the thin ones, fat pads on the heavy ones.
 */
export function ScoreFigure({ species, score }: { species: Species; score: number }) {
  const s = score - 5; // -4 … +4
  const chest = 24 + s * 2.2;
  const waist = 17 + s * 3.6 + (s > 0 ? s * 0.8 : 0);
  const hips = 21 + s * 2.6;
  const cx = 60;
  const top = species === 'gato' ? 46 : 48;
  const body = [
    `M ${cx - 9} ${top}`,
    `C ${cx - chest} ${top + 6}, ${cx - chest} ${top + 30}, ${cx - chest + 1} ${top + 36}`,
    `C ${cx - chest + 2} ${top + 44}, ${cx - waist} ${top + 52}, ${cx - waist} ${top + 60}`,
    `C ${cx - waist} ${top + 68}, ${cx - hips} ${top + 74}, ${cx - hips} ${top + 86}`,
    `C ${cx - hips} ${top + 100}, ${cx - 8} ${top + 104}, ${cx} ${top + 104}`,
    `C ${cx + 8} ${top + 104}, ${cx + hips} ${top + 100}, ${cx + hips} ${top + 86}`,
    `C ${cx + hips} ${top + 74}, ${cx + waist} ${top + 68}, ${cx + waist} ${top + 60}`,
    `C ${cx + waist} ${top + 52}, ${cx + chest - 2} ${top + 44}, ${cx + chest - 1} ${top + 36}`,
    `C ${cx + chest} ${top + 30}, ${cx + chest} ${top + 6}, ${cx + 9} ${top}`,
    'Z',
  ].join(' ');
  const ribs = score <= 3 ? [0, 1, 2, 3, 4].slice(0, 6 - score) : [];
  return (
    <svg viewBox="0 0 120 180" className="score-figure" aria-hidden="true">
      {/* tail */}
      {species === 'gato' ? (
        <path
          d={`M ${cx} ${top + 102} C ${cx + 4} ${top + 122}, ${cx + 22} ${top + 124}, ${cx + 26} ${top + 110}`}
          fill="none"
          stroke={INK}
          strokeWidth={5}
          strokeLinecap="round"
        />
      ) : (
        <path
          d={`M ${cx} ${top + 102} L ${cx} ${top + 124}`}
          stroke={INK}
          strokeWidth={4}
          strokeLinecap="round"
        />
      )}
      <path d={body} fill={FILL} stroke={INK} strokeWidth={2} />
      {/* head */}
      {species === 'gato' ? (
        <g>
          <path
            d={`M ${cx - 15} ${top - 20} L ${cx - 13} ${top - 36} L ${cx - 4} ${top - 27} Z M ${cx + 15} ${top - 20} L ${cx + 13} ${top - 36} L ${cx + 4} ${top - 27} Z`}
            fill={FILL}
            stroke={INK}
            strokeWidth={2}
            strokeLinejoin="round"
          />
          <ellipse cx={cx} cy={top - 16} rx={16} ry={14} fill={FILL} stroke={INK} strokeWidth={2} />
        </g>
      ) : (
        <g>
          <ellipse cx={cx - 15} cy={top - 20} rx={5} ry={10} fill={INK} />
          <ellipse cx={cx + 15} cy={top - 20} rx={5} ry={10} fill={INK} />
          <path
            d={`M ${cx - 13} ${top - 24} C ${cx - 14} ${top - 36}, ${cx + 14} ${top - 36}, ${cx + 13} ${top - 24} L ${cx + 7} ${top - 2} C ${cx + 4} ${top + 4}, ${cx - 4} ${top + 4}, ${cx - 7} ${top - 2} Z`}
            fill={FILL}
            stroke={INK}
            strokeWidth={2}
          />
        </g>
      )}
      {/* spine */}
      <path
        d={`M ${cx} ${top + 4} L ${cx} ${top + 98}`}
        stroke={score <= 3 ? INK : RIB}
        strokeWidth={score <= 3 ? 1.6 : 0.8}
        strokeDasharray={score <= 3 ? '3 2' : undefined}
      />
      {ribs.map((i) => {
        const y = top + 12 + i * 7;
        const w = chest - 4;
        return (
          <path
            key={i}
            d={`M ${cx - 2} ${y} C ${cx - w / 2} ${y - 2}, ${cx - w} ${y + 2}, ${cx - w} ${y + 6} M ${cx + 2} ${y} C ${cx + w / 2} ${y - 2}, ${cx + w} ${y + 2}, ${cx + w} ${y + 6}`}
            fill="none"
            stroke={RIB}
            strokeWidth={1.3}
          />
        );
      })}
      {score <= 2 && (
        <g fill="none" stroke={RIB} strokeWidth={1.3}>
          <circle cx={cx - hips + 6} cy={top + 80} r={3} />
          <circle cx={cx + hips - 6} cy={top + 80} r={3} />
        </g>
      )}
      {score >= 7 && (
        <g fill="#f3d9b1" stroke="none" opacity={0.9}>
          <ellipse cx={cx} cy={top + 96} rx={6 + (score - 7) * 2} ry={5} />
          {score >= 8 && <ellipse cx={cx} cy={top + 24} rx={8 + (score - 8) * 4} ry={6} />}
        </g>
      )}
    </svg>
  );
}

/** The side figure of a species, at its own size, with whatever is laid over it. */
export function SideFigure({ species, children }: { species: Species; children?: ReactNode }) {
  const { width, height } = MUSCLE_FIGURE[species];
  return (
    <svg viewBox={`0 0 ${width} ${height}`} className="side-figure" role="img">
      {species === 'gato' ? <CatSide /> : <DogSide />}
      {children}
    </svg>
  );
}

function DogSide() {
  return (
    <g stroke={INK} strokeWidth={3} strokeLinejoin="round" strokeLinecap="round">
      {/* tail */}
      <path d="M 100 140 C 70 120, 50 90, 40 60" fill="none" strokeWidth={10} />
      {/* far legs */}
      <path d="M 150 220 L 140 350 L 160 350 L 175 230 Z" fill="#cfd8df" />
      <path d="M 380 230 L 395 352 L 415 352 L 405 230 Z" fill="#cfd8df" />
      {/* body */}
      <path
        d="M 100 135 C 120 105, 200 112, 260 112 C 320 110, 370 100, 400 80 C 420 70, 430 60, 435 40
           C 445 22, 470 18, 490 26 C 505 32, 520 40, 540 46 C 556 52, 552 72, 536 74
           C 515 78, 495 78, 480 86 C 470 120, 450 150, 430 200 C 420 240, 410 250, 395 250
           C 340 245, 300 230, 250 226 C 210 224, 180 236, 160 240 C 150 250, 140 255, 130 250
           C 105 230, 90 180, 100 135 Z"
        fill={FILL}
      />
      {/* ear */}
      <path d="M 470 30 C 455 40, 450 70, 462 85 C 475 70, 480 45, 470 30 Z" fill="#cfd8df" />
      <circle cx={505} cy={45} r={4} fill={INK} stroke="none" />
      {/* near hind leg: thigh, patella, calcaneus, paw */}
      <path
        d="M 110 170 C 140 190, 140 230, 100 262 L 60 300 L 66 345 L 90 352 L 92 360 L 52 360
           L 44 306 L 84 252 C 90 230, 92 205, 110 170 Z"
        fill={FILL}
      />
      {/* near front leg */}
      <path d="M 400 200 L 410 352 L 432 352 L 432 345 L 424 340 L 426 220 Z" fill={FILL} />
    </g>
  );
}

function CatSide() {
  return (
    <g stroke={INK} strokeWidth={3} strokeLinejoin="round" strokeLinecap="round">
      {/* tail */}
      <path d="M 112 98 C 70 80, 40 60, 34 26" fill="none" strokeWidth={9} />
      {/* far legs */}
      <path d="M 170 170 L 165 268 L 180 268 L 190 175 Z" fill="#cfd8df" />
      <path d="M 300 175 L 305 268 L 320 268 L 318 175 Z" fill="#cfd8df" />
      {/* body */}
      <path
        d="M 112 95 C 140 72, 220 76, 280 72 C 320 70, 340 62, 355 50 C 362 30, 372 20, 378 14
           L 386 28 C 396 24, 404 24, 412 28 L 420 12 C 426 26, 428 38, 426 50
           C 434 62, 428 72, 414 74 C 398 78, 382 78, 372 86 C 362 120, 345 165, 330 190
           C 300 196, 250 186, 220 186 C 190 186, 175 192, 160 196 C 130 196, 110 160, 112 95 Z"
        fill={FILL}
      />
      <circle cx={405} cy={48} r={3.5} fill={INK} stroke="none" />
      {/* near hind leg */}
      <path
        d="M 120 120 C 160 140, 170 160, 160 180 L 136 218 L 150 262 L 166 266 L 166 272 L 134 272
           L 120 222 L 148 176 C 140 160, 126 150, 120 120 Z"
        fill={FILL}
      />
      {/* near front leg */}
      <path d="M 320 160 L 326 266 L 344 266 L 344 262 L 338 258 L 340 170 Z" fill={FILL} />
    </g>
  );
}

/**
 * A cross-section of the muscles over the spine: a vertebra with the muscle
 * on each side, thinner as the loss grows.
 */
export function MuscleSection({ grade }: { grade: MuscleGrade }) {
  const f = DOG_SECTION[grade].factor;
  const rx = 10 + 20 * f;
  const ry = 8 + 14 * f;
  return (
    <svg viewBox="0 0 120 80" className="muscle-section" aria-hidden="true">
      <path
        d={`M 10 ${62} C 20 ${62 - ry * 1.6}, 100 ${62 - ry * 1.6}, 110 62`}
        fill="none"
        stroke={INK}
        strokeWidth={1.5}
      />
      <ellipse cx={60 - 8 - rx} cy={56 - ry / 2} rx={rx} ry={ry} fill="#c96b5a" opacity={0.85} />
      <ellipse cx={60 + 8 + rx} cy={56 - ry / 2} rx={rx} ry={ry} fill="#c96b5a" opacity={0.85} />
      <circle cx={60} cy={62} r={8} fill="#f4efe6" stroke={INK} strokeWidth={1.5} />
      <path d="M 60 54 L 60 30" stroke={INK} strokeWidth={4} strokeLinecap="round" />
    </svg>
  );
}
