import { t } from '../lib/translate';
import { openWebAddress } from './external';
import { quickGuideAddress, videoPlaylist } from './patient-list-panels';
import { useTours } from './tour-overlay';
import type { TourCode } from './tours';

/**
 * The tour and guide entries of the sidebar's "Ajuda" group (list items, so
 * the group can hold entries of other features too).
 */
export function HelpEntries({ tourCode }: { tourCode: TourCode | null }) {
  const { startTour } = useTours();
  const videos = videoPlaylist();
  return (
    <>
      {tourCode && (
        <li>
          <button type="button" className="nav-link nav-button" onClick={() => startTour(tourCode)}>
            {t('Como usar esta tela')}
          </button>
        </li>
      )}
      <li>
        <button
          type="button"
          className="nav-link nav-button"
          onClick={() => openWebAddress(quickGuideAddress())}
        >
          {t('Guia rápido (PDF)')}
        </button>
      </li>
      {videos && (
        <li>
          <button
            type="button"
            className="nav-link nav-button"
            onClick={() => openWebAddress(videos)}
          >
            {t('Vídeos de como usar')}
          </button>
        </li>
      )}
    </>
  );
}
